// GoogleTest main for tests that need widgets: a QApplication on the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // The window reads unsigned text in the narrow code page of the locale; the tests expect
    // the Western one whatever the machine's locale is, and a named code page reads even
    // text that is valid UTF-8.
    qputenv("TESSMARK_CODEPAGE", "windows-1252");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
