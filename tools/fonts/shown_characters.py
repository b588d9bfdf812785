#!/usr/bin/env python3
"""Writes every character the game can show, one line of UTF-8, for pyftsubset --text-file.

Usage: shown_characters.py OUT CATALOGUE.po... -- SOURCE_DIR...

The characters are printable ASCII (numbers, names, the version line), every character of
every catalogue (its English and its translations) and every character of the string
literals in the game's sources (symbols such as arrows, the names of the languages). OUT is
rewritten only when its characters change, so the fonts are cut again only then.
"""
import pathlib
import re
import sys

ESCAPE = re.compile(r"\\(?:u([0-9a-fA-F]{4})|U([0-9a-fA-F]{8})|x([0-9a-fA-F]{1,2})|(.))", re.S)
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}


def unescape(body):
    def one(m):
        code = m.group(1) or m.group(2)
        if code:
            return chr(int(code, 16))
        if m.group(3):
            return chr(int(m.group(3), 16))
        return SIMPLE.get(m.group(4), m.group(4))

    return ESCAPE.sub(one, body)


def po_strings(text):
    """The quoted parts of a PO file's msgid, msgid_plural and msgstr lines."""
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("#"):
            continue
        m = re.match(r'^(?:msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)?\s*"(.*)"$', line)
        if m:
            yield unescape(m.group(1))


def literals(text):
    """The string literals of a C++ source, outside comments and character literals."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            start = text.find("(", i)
            delim = ")" + text[i + 2 : start] + '"'
            end = text.find(delim, start)
            end = n if end < 0 else end
            yield text[start + 1 : end]
            i = end + len(delim)
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                yield unescape(text[i + 1 : j])
            i = j + 1
        else:
            i += 1


def main(argv):
    if "--" not in argv[2:]:
        sys.exit(__doc__)
    out = pathlib.Path(argv[1])
    split = argv.index("--")
    shown = {chr(c) for c in range(0x20, 0x7F)}
    for po in argv[2:split]:
        for s in po_strings(pathlib.Path(po).read_text(encoding="utf-8")):
            shown.update(s)
    for folder in argv[split + 1 :]:
        for source in sorted(pathlib.Path(folder).rglob("*")):
            if source.suffix in (".cpp", ".h"):
                for s in literals(source.read_text(encoding="utf-8")):
                    shown.update(s)
    text = "".join(sorted(ch for ch in shown if ch.isprintable() or ch == " ")) + "\n"
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
