"""What the server knows of the game its players run, read from the game's data tree: the levels
it ships, which of them are stunt levels, and the blueprints a replay may make."""

import glob
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

BLUEPRINT_MANIFEST = "Objects/objects.manifest"
LEVEL_SET_MANIFEST = "LevelSets/levelsets.manifest"
# The level class a level record names by its "hx_level": 1 is the stunt mode.
STUNT_LEVEL_TYPE = 1
REPLAY_COMPONENT = "ReplayPlayer"
# A manifest line: text, then one quoted string and nothing else.
MANIFEST_LINE = re.compile(r'([^"]*)"([^"]*)"\s*$')


class ContentError(Exception):
    pass


class GameContent:
    def __init__(self, shipped_levels, stunt_levels, replayable):
        self.shipped_levels = frozenset(shipped_levels)
        self.stunt_levels = frozenset(stunt_levels)
        self.replayable = frozenset(replayable)


def blueprint_name(name):
    # The factory finds a blueprint by its name with "\" read as "/".
    return name.replace("\\", "/")


def read_manifest(root, manifest):
    """The files a manifest lists, as the game's reader finds them: a folder ("PATH"), an
    extension ("EXT"), then names or patterns; "//" starts a comment."""
    folder, extension, files = "", "", []
    with open(os.path.join(root, manifest), encoding="utf-8-sig", errors="replace") as lines:
        for line in lines:
            match = MANIFEST_LINE.match(line.split("//", 1)[0])
            if not match:
                continue
            before, text = match.group(1), match.group(2).replace("\\", "/")
            if "=" in before:
                word = before.split("=")[0].strip().upper()
                if before.count("=") > 1:
                    continue
                if word == "PATH":
                    folder = text.rstrip("/")
                elif word == "EXT":
                    extension = text if text.startswith(".") else "." + text
            elif "*" in text:
                found = glob.glob(os.path.join(root, folder, text))
                files.extend(sorted(found, key=lambda path: os.path.basename(path).lower()))
            else:
                files.append(os.path.join(root, folder, text + extension))
    return files


def parse(path):
    try:
        return ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print("tarvic score server: skipping %s: %s" % (path, error), file=sys.stderr)
        return None


def replayable_blueprints(root):
    """Blueprints a replay may make: those with a replay player among their components. Of two
    blueprints of one name the factory takes the first."""
    seen, replayable = set(), set()
    for path in read_manifest(root, BLUEPRINT_MANIFEST):
        blueprints = parse(path)
        for blueprint in [] if blueprints is None else blueprints:
            name = blueprint_name(blueprint.get("name", ""))
            if name in seen:
                continue
            seen.add(name)
            components = blueprint.find("Components")
            if components is not None and any(entry.tag == REPLAY_COMPONENT for entry in components):
                replayable.add(name)
    return replayable


def level_records(root):
    """(level file, level type) of every record of the shipped level sets."""
    for path in read_manifest(root, LEVEL_SET_MANIFEST):
        level_set = parse(path)
        for record in [] if level_set is None else level_set.findall("Object"):
            level = record.find("String[@name='xml_file']")
            level_type = record.find("Integer[@name='hx_level']")
            if level is not None and level.text:
                yield level.text, level_type.get("value", "").strip() if level_type is not None else ""


def read_content(root):
    try:
        replayable = replayable_blueprints(root)
        records = list(level_records(root))
    except OSError as error:
        raise ContentError("cannot read the game's data tree %s: %s" % (root, error)) from error
    if not replayable:
        raise ContentError("no blueprint of %s makes a replay: --content names the game's data tree"
                           % os.path.join(root, BLUEPRINT_MANIFEST))
    stunt = {level for level, level_type in records if level_type == str(STUNT_LEVEL_TYPE)}
    return GameContent({level for level, _ in records}, stunt, replayable)
