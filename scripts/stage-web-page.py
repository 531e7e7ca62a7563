#!/usr/bin/env python3
"""Copies the game's page (index.html, its script, the manifest, the icons)
from the web folder into the build folder and writes the service worker with
the list of the build's files and a version made from their contents.

    stage-web-page.py WEB_DIR BUILD_DIR
"""
import hashlib
import json
import os
import shutil
import sys

BUILD_FILES = ["cakeants.js", "cakeants.wasm", "cakeants.data"]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    web, build = argv
    files = ["./"]
    for root, _, names in os.walk(web):
        for name in sorted(names):
            source = os.path.join(root, name)
            relative = os.path.relpath(source, web)
            target = os.path.join(build, relative)
            if name == "sw.js":
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            files.append(relative.replace(os.sep, "/"))
    files += BUILD_FILES
    digest = hashlib.sha256()
    for f in files[1:]:
        path = os.path.join(build, f)
        if not os.path.isfile(path):
            print("stage-web-page: %s is missing" % path, file=sys.stderr)
            return 1
        digest.update(f.encode() + b"\0")
        with open(path, "rb") as data:
            digest.update(hashlib.sha256(data.read()).digest())
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as template:
        worker = template.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(sorted(files)))
    with open(os.path.join(build, "sw.js"), "w", encoding="utf-8") as out:
        out.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
