#!/usr/bin/env python3
"""Copies C++ sources for a clang build, spelling identifiers that clang refuses in a form it
takes: clang follows the Unicode identifier rules, which leave out symbols such as "№" (in
項目№) that g++ accepts. Only identifiers change; string literals, characters and comments are
copied as they are, so SQL column names keep their spelling.
  clang_identifiers.py SOURCE_ROOT TARGET_ROOT DIR...
"""
import os
import shutil
import sys

REPLACEMENTS = {"№": "No_"}


def is_digit_separator(text, i):
    """True for the ' of a number such as 0x7'FFFF (the run of letters and digits before it
    begins with a digit)."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_'"):
        j -= 1
    return j < i and text[j].isdigit()


def rewrite(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j]); i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j]); i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find("(", i + 2)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append(text[i:j]); i = j
        elif c == "'" and is_digit_separator(text, i):
            out.append(c); i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1]); i = j + 1
        else:
            out.append(REPLACEMENTS.get(c, c)); i += 1
    return "".join(out)


def main():
    source, target, dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    for d in dirs:
        src = os.path.join(source, d)
        if os.path.isfile(src):
            os.makedirs(os.path.dirname(os.path.join(target, d)), exist_ok=True)
            shutil.copyfile(src, os.path.join(target, d))
            continue
        for root, _, files in os.walk(src):
            rel = os.path.relpath(root, source)
            os.makedirs(os.path.join(target, rel), exist_ok=True)
            for f in files:
                s, t = os.path.join(root, f), os.path.join(target, rel, f)
                if f.endswith((".cpp", ".h")):
                    with open(s, encoding="utf-8") as fin:
                        text = rewrite(fin.read())
                    old = None
                    if os.path.exists(t):
                        with open(t, encoding="utf-8") as fold:
                            old = fold.read()
                    if old != text:  # keep the time stamp of unchanged files for ninja
                        with open(t, "w", encoding="utf-8") as fout:
                            fout.write(text)
                elif not os.path.exists(t) or open(s, "rb").read() != open(t, "rb").read():
                    shutil.copyfile(s, t)


if __name__ == "__main__":
    main()
