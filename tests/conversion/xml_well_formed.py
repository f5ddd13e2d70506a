#!/usr/bin/env python3
"""Parses every *.xml document of a folder with Python's XML parser; exits 1 when one is not
well-formed. Expat reads UTF-8 and UTF-16 only, so Shift_JIS and ISO-2022-JP documents are
decoded with Python's own codecs first and handed over as UTF-8.
  xml_well_formed.py FOLDER
"""
import glob
import re
import sys
import xml.dom.minidom

CODECS = {b"Shift_JIS": "cp932", b"UTF-16": "utf-16", b"ISO-2022-JP": "iso2022_jp"}

bad = 0
for name in sorted(glob.glob(sys.argv[1] + "/*.xml")):
    data = open(name, "rb").read()
    try:
        encoding = re.search(rb'encoding="([^"]+)"', data[:200].replace(b"\x00", b"")).group(1)
        text = data.decode(CODECS[encoding]).lstrip("\ufeff")
        text = re.sub(r'encoding="[^"]+"', 'encoding="UTF-8"', text, count=1)
        xml.dom.minidom.parseString(text.encode("utf-8"))
    except Exception as e:  # any failure is a document that is not well-formed
        print(name, e)
        bad += 1
sys.exit(1 if bad else 0)
