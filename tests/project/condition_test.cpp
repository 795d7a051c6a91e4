// Conditions on documents' values: what each comparison, "and", "or", "not" and quoting selects
// from a small project, what is refused and how, and that a condition written back reads the
// same.
#include "project/condition.h"
#include "project/projectfile.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Four documents, A to D. Ben's age 9 sorts after 61 as text and before it as a number; Cleo's
// site holds a blank and begins like Anna's; Dora has empty values and an age that is no number.
Project fixture() {
    Project project(u"/nowhere/p.tessmark"_s);
    project.addDocuments({u"/nowhere/anna.txt"_s, u"/nowhere/ben.txt"_s, u"/nowhere/cleo.txt"_s,
                          u"/nowhere/dora.txt"_s});
    project.addVariable(u"site"_s, VariableType::Text);
    project.addVariable(u"age"_s, VariableType::Number);
    project.addVariable(u"since"_s, VariableType::Date);
    project.addVariable(u"consent"_s, VariableType::YesNo);
    project.addVariable(u"a<b or c"_s, VariableType::Text);
    const QStringList rows[] = {
        {u"Leipzig"_s, u"61"_s, u"2024-02-29"_s, u"yes"_s, u"x"_s},
        {u"Lyon"_s, u"9"_s, u"2023-12-01"_s, u"no"_s, u"say \"hi\""_s},
        {u"Leipzig Süd"_s, u"60"_s, {}, u"Yes"_s, {}},
        {{}, u"n/a"_s, u"2025-01-10"_s, {}, u"x)"_s},
    };
    for (qsizetype document = 0; document < 4; ++document) {
        for (qsizetype i = 0; i < project.variables().size(); ++i)
            project.setValue(document, project.variables()[i].name, rows[document][i]);
    }
    return project;
}

QString matching(const Condition& condition, const Project& project) {
    QString letters;
    for (qsizetype document = 0; document < project.documentCount(); ++document) {
        if (matches(condition, project, document))
            letters += QChar(char16_t(u'A' + document));
    }
    return letters;
}

struct Selection {
    QString condition;
    QString documents;
};

const QList<Selection> kSelections = {
    {u"site = Leipzig"_s, u"A"_s}, // the whole text, not its beginning
    {u"site = leipzig"_s, u""_s},  // text as written
    {u"site = \"Leipzig Süd\""_s, u"C"_s},
    {u"site != Leipzig"_s, u"BCD"_s}, // an empty value is unequal to every other
    {u"site = \"\""_s, u"D"_s},
    {u"site != \"\""_s, u"ABC"_s},
    {u"site < Lyon"_s, u"AC"_s}, // text in the order tables sort it; empty in no order
    {u"age >= 60"_s, u"AC"_s},   // by number: 9 is less, though "9" sorts after "60"
    {u"age = 60.0"_s, u"C"_s},
    {u"age < 10"_s, u"B"_s}, // neither the empty value nor "n/a"
    {u"age != 61"_s, u"BCD"_s},
    {u"age > -1e3"_s, u"ABC"_s},
    {u"since < 2024-01-01"_s, u"B"_s},
    {u"since >= 2024-02-29"_s, u"AD"_s},
    {u"consent = yes"_s, u"AC"_s}, // "Yes" is yes
    {u"consent = NO"_s, u"B"_s},
    {u"consent != yes"_s, u"BD"_s},
    {u"consent > no"_s, u"AC"_s},
    // "and" binds before "or": read the other way round this would be A alone.
    {u"consent = yes or site = Lyon and age > 60"_s, u"AC"_s},
    {u"(consent = yes or site = Lyon) and age > 60"_s, u"A"_s},
    {u"site = Lyon or site = \"\" or age = 60"_s, u"BCD"_s},
    {u"not site = Leipzig"_s, u"BCD"_s},
    {u"not (site = Leipzig or site = Lyon)"_s, u"CD"_s},
    {u"not site = Leipzig and consent = yes"_s, u"C"_s}, // "not" binds to one comparison
    {u"not not consent = no"_s, u"B"_s},
    {u"NOT site = Lyon AND age >= 60"_s, u"AC"_s},
    {u"age>=60 and(site=Leipzig)"_s, u"A"_s}, // no blanks needed around operators
    {u"(site = Lyon)"_s, u"B"_s},             // an unquoted value ends at ")"
    {u"  ( ( site = Lyon ) )  "_s, u"B"_s},
    {u"\"a<b or c\" = x"_s, u"A"_s},
    {u"\"a<b or c\" = \"say \"\"hi\"\"\""_s, u"B"_s},
};

TEST(Condition, SelectsTheDocumentsWhoseValuesMeetIt) {
    const Project project = fixture();
    for (const Selection& selection : kSelections) {
        const Condition condition = parseCondition(selection.condition, project.variables());
        EXPECT_EQ(matching(condition, project), selection.documents)
            << selection.condition.toStdString();
    }
}

// What describe writes reads back as a condition that selects the same documents and is
// written the same way again.
TEST(Condition, ReadsBackAsItIsDescribed) {
    const Project project = fixture();
    for (const Selection& selection : kSelections) {
        const Condition condition = parseCondition(selection.condition, project.variables());
        const QString described = describe(condition);
        const Condition again = parseCondition(described, project.variables());
        EXPECT_EQ(matching(again, project), selection.documents) << described.toStdString();
        EXPECT_EQ(describe(again), described);
    }
}

TEST(Condition, IsDescribedWithQuotesAndParenthesesOnlyWhereNeeded) {
    const Project project = fixture();
    const QList<std::pair<QString, QString>> cases = {
        {u"site=Leipzig"_s, u"site = Leipzig"_s},
        {u"site = \"Lyon\""_s, u"site = Lyon"_s},
        {u"site = \"\""_s, u"site = \"\""_s},
        {u"site = \"Leipzig Süd\""_s, u"site = \"Leipzig Süd\""_s},
        {u"site = \"and\""_s, u"site = \"and\""_s},
        {u"\"a<b or c\" = \"say \"\"hi\"\"\""_s, u"\"a<b or c\" = \"say \"\"hi\"\"\""_s},
        {u"\"a<b or c\" = \"x)\""_s, u"\"a<b or c\" = \"x)\""_s},
        {u"(consent = yes or site = Lyon) and age > 60"_s,
         u"(consent = yes or site = Lyon) and age > 60"_s},
        {u"consent = yes or (site = Lyon and age > 60)"_s,
         u"consent = yes or site = Lyon and age > 60"_s},
        {u"not (site = Leipzig and age < 3)"_s, u"not (site = Leipzig and age < 3)"_s},
        {u"(not site = Leipzig) and age < 3"_s, u"not site = Leipzig and age < 3"_s},
    };
    for (const auto& [text, described] : cases)
        EXPECT_EQ(describe(parseCondition(text, project.variables())), described)
            << text.toStdString();
    EXPECT_EQ(describe(Condition()), QString());
    EXPECT_EQ(matching(Condition(), project), u"ABCD"_s);
}

TEST(Condition, RefusesWhatItCannotReadSayingWhy) {
    const Project project = fixture();
    const QList<std::pair<QString, QString>> cases = {
        {u"sitee = Leipzig"_s,
         u"Condition, column 1: the project has no variable named \"sitee\""_s},
        {u"age >= 60 and Site = Lyon"_s,
         u"Condition, column 15: the project has no variable named \"Site\""_s},
        {u"age >= old"_s,
         u"Condition, column 8: \"old\" is not a number, as the values of \"age\" are"_s},
        {u"age = 1,5"_s,
         u"Condition, column 7: \"1,5\" is not a number, as the values of \"age\" are"_s},
        {u"since = 2024-02-30"_s, u"Condition, column 9: \"2024-02-30\" is not a date written "
                                  u"yyyy-mm-dd, as the values of \"since\" are"_s},
        {u"consent = maybe"_s, u"Condition, column 11: \"maybe\" is neither yes nor no, as the "
                               u"values of \"consent\" are"_s},
        {u"age < \"\""_s,
         u"Condition, column 5: no value can be compared with <, only with = or !="_s},
        {u""_s, u"Condition, column 1: the condition is empty"_s},
        {u"site = Leipzig and"_s, u"Condition, column 19: a comparison is missing at the end"_s},
        {u"(site = Leipzig"_s,
         u"Condition, column 16: the parenthesis opened at column 1 is not closed"_s},
        {u"site = Leipzig)"_s,
         u"Condition, column 15: expected \"and\", \"or\" or the end of the condition"_s},
        {u"\"a<b or c\" = x)"_s,
         u"Condition, column 15: expected \"and\", \"or\" or the end of the condition"_s},
        {u"site = Leipzig site = Lyon"_s,
         u"Condition, column 16: expected \"and\", \"or\" or the end of the condition"_s},
        {u"site Leipzig"_s,
         u"Condition, column 6: expected one of = != < <= > >= after \"site\""_s},
        {u"site ="_s, u"Condition, column 7: expected a value after = (write \"\" for no value)"_s},
        {u"site = \"Leip"_s, u"Condition, column 8: the quote opened here is not closed"_s},
        {u"and = x"_s, u"Condition, column 1: expected a variable's name, not \"and\" (write a "
                       u"variable of that name in quotes)"_s},
        {u"= x"_s, u"Condition, column 1: expected a variable's name"_s},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseCondition(text, project.variables());
            ADD_FAILURE() << "accepted: " << text.toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), message) << text.toStdString();
        }
    }
}

} // namespace
