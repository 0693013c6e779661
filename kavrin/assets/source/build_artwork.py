#!/usr/bin/env python3
"""Regenerates the catalogue's and the updater's artwork from the sources in this folder.

    python3 kavrin/assets/source/build_artwork.py

writes the SVG pictures under kavrin/assets/ and atualiza/assets/ and the three Flash movies under
kavrin/assets/exefile/. The two icon files (.ico) are made from the icon SVGs by the asset tool
(see docs/artwork.md), because they need the SVG renderer the programs use.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import drawings  # noqa: E402
import pictures  # noqa: E402
import swf  # noqa: E402

KAVRIN = os.path.normpath(os.path.join(HERE, ".."))
ATUALIZA = os.path.normpath(os.path.join(HERE, "..", "..", "..", "atualiza", "assets"))


def write(root, relative, data):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)
    return path


def main():
    written = []
    for relative, text in drawings.all_drawings() + pictures.all_pictures():
        written.append(write(KAVRIN, relative, text))
    for relative, text in pictures.updater_pictures():
        written.append(write(ATUALIZA, relative, text))
    written.append(write(KAVRIN, "exefile/start.swf", swf.start_movie()))
    written.append(write(KAVRIN, "exefile/menu_idioma.swf", swf.menu_movie()))
    written.append(write(KAVRIN, "exefile/logo.swf", swf.logo_movie()))
    for path in written:
        print(os.path.relpath(path, os.path.join(KAVRIN, "..", "..")))


if __name__ == "__main__":
    main()
