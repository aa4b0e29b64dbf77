#!/usr/bin/python3
"""Follows every relative link of the documents in an installed tree.

Usage: check_links.py ROOT

Every Markdown document (read as CommonMark, raw HTML in it included) and
every HTML page under ROOT is read for the places its links and images
point at (href and src). A link with a scheme (https:, mailto:) or to a
place on the same page (#...) is not followed; every other one, taken
relative to the document's folder, must name a file or folder inside ROOT.
Each broken link is one line on standard error; the status is 1 if there
is any, 0 otherwise (and the count of documents and links checked is
printed, so that a tree with none is seen).
"""
import html.parser
import os
import sys
import urllib.parse

from markdown_it import MarkdownIt


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.targets.append(value)


def targets_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".md"):
        text = MarkdownIt("commonmark").render(text)
    parser = Links()
    parser.feed(text)
    parser.close()
    return parser.targets


def followed(target):
    """The path part of a relative link, or None for one not followed."""
    parts = urllib.parse.urlsplit(target)
    if parts.scheme or parts.netloc or target.startswith("#"):
        return None
    return urllib.parse.unquote(parts.path)


def main():
    if len(sys.argv) != 2:
        print("usage: check_links.py ROOT", file=sys.stderr)
        return 2
    root = os.path.realpath(sys.argv[1])
    if not os.path.isdir(root):
        print(f"check_links.py: {sys.argv[1]} is not a folder", file=sys.stderr)
        return 2
    documents = links = 0
    broken = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".md", ".html")):
                continue
            path = os.path.join(folder, name)
            documents += 1
            for target in targets_of(path):
                relative = followed(target)
                if relative is None:
                    continue
                links += 1
                place = os.path.realpath(os.path.join(folder, relative))
                shown = os.path.relpath(path, root)
                if os.path.commonpath([root, place]) != root:
                    broken.append(f"{shown}: {target} points outside the installed tree")
                elif not os.path.exists(place):
                    broken.append(f"{shown}: {target} is not installed")
    for line in broken:
        print(line, file=sys.stderr)
    print(f"links: {links} relative links in {documents} documents, {len(broken)} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
