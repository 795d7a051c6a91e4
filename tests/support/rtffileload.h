#pragma once

class NarrowCodePage;
class QString;
class RichText;

// Replaces the content of `rich` with the file at `path` read as RTF; a file that is not
// RTF is read as text by its signature (see loadRtfBytes). Throws AppError when it cannot be
// read; `rich` is then left as it was.
void loadRtfFile(RichText& rich, const QString& path, const NarrowCodePage& narrow);
