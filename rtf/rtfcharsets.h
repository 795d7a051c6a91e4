#pragma once

// RTF names the code page of a font's \'hh bytes by its \fcharset number. One table serves
// both directions.

// The code page that goes with `charset`, or 0 when the table has none (then the document's
// \ansicpg applies).
int codePageOfCharset(int charset);

// The \fcharset that goes with `codePage`, or 0 (ANSI) when the table has none.
int charsetOfCodePage(int codePage);
