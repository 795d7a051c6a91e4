#!/usr/bin/env python3
"""Writes one manual page of packaging/manual.md as roff.

The source is a small Markdown: "# name(section) -- summary" starts a page, "## TITLE" a
section, a line starting with ": " describes the line above it (continued by indented lines),
lines indented by four spaces are an example, blank lines separate paragraphs. Inline:
**bold**, *italic*, `literal` (bold).

usage: manpage.py SOURCE PAGE VERSION OUTPUT   (PAGE such as "tessmark-cli.1")
"""
import re
import sys


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    # Quotes of the source are typewriter quotes; groff would print them curly.
    text = text.replace("'", "\\(aq")
    return text


def inline(text):
    out = []
    # Literals first, so that their stars and underscores stay as written.
    for i, part in enumerate(re.split(r"`([^`]*)`", text)):
        if i % 2:
            out.append("\\fB" + escape(part) + "\\fR")
            continue
        part = escape(part)
        part = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", part)
        part = re.sub(r"\*(.+?)\*", r"\\fI\1\\fR", part)
        out.append(part)
    line = "".join(out)
    return "\\&" + line if line.startswith((".", "'")) else line


def pages(source):
    found = {}
    current = None
    for line in source.splitlines():
        heading = re.match(r"# (\S+)\((\d)\) -- (.*)$", line)
        if heading:
            current = heading.group(1) + "." + heading.group(2)
            found[current] = (heading.groups(), [])
        elif current is not None:
            found[current][1].append(line)
    return found


def roff(name, section, summary, lines, version):
    out = [
        '.TH "%s" "%s" "" "Tessmark %s" "User Commands"' % (name.upper(), section, version),
        ".SH NAME",
        escape(name) + " \\- " + escape(summary),
    ]
    paragraph_open = False
    example = False
    for i, line in enumerate(lines):
        following = lines[i + 1] if i + 1 < len(lines) else ""
        if example and not line.startswith("    "):
            out += [".fi", ".RE"]
            example = False
        if not line.strip():
            paragraph_open = False
            continue
        if line.startswith("## "):
            out.append(".SH " + escape(line[3:].strip()))
            paragraph_open = True  # text right after a heading needs no .PP
            continue
        if line.startswith("    ") and not paragraph_open:
            if not example:
                out += [".PP", ".RS 4", ".nf"]
                example = True
            out.append(inline(line[4:]))
            continue
        if following.startswith(": "):
            out += [".TP", inline(line.strip())]
            paragraph_open = True
            continue
        if line.startswith(": "):
            out.append(inline(line[2:].strip()))
            continue
        if not paragraph_open:
            out.append(".PP")
            paragraph_open = True
        out.append(inline(line.strip()))
    if example:
        out += [".fi", ".RE"]
    return "\n".join(out) + "\n"


def main():
    source, page, version, output = sys.argv[1:]
    found = pages(open(source, encoding="utf-8").read())
    if page not in found:
        sys.exit("manpage.py: %s has no page %s" % (source, page))
    (name, section, summary), lines = found[page]
    with open(output, "w", encoding="utf-8") as out:
        out.write(roff(name, section, summary, lines, version))


if __name__ == "__main__":
    main()
