#!/usr/bin/env python3
"""Writes the hostile armature and sound files that once hung the game or took gigabytes into
the seed folders of their fuzz targets (fuzz/seeds/NAME/). Needs sox. Usage:
scripts/make-hostile-media-seeds.py [folder to write the files into instead]"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def chunk(name, payload):
    return name.encode() + b"\0" + struct.pack("<I", len(payload)) + payload


def many_long_actions():
    """One bone and 200 actions of 2^20 frames without channels: 5.6 KB asking for 6.7 GB of keys."""
    bind = struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    out = chunk("BASEPOSE", struct.pack("<I", 1) + b"root\0" + bind + struct.pack("<fi", 1.0, -1))
    for i in range(200):
        out += chunk("ACTION", b"a%d\0" % i + struct.pack("<ifi", 1 << 20, 30.0, 0))
    return out


def sox(arguments, suffix):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "out" + suffix)
        subprocess.run(["sox", "-n"] + arguments[:-1] + [path] + arguments[-1].split(), check=True)
        with open(path, "rb") as file:
            return bytearray(file.read())


def damaged_ogg():
    """A short tone whose audio pages fail their checksums: the headers open, no sample reads."""
    data = sox(["-r", "22050", "-c", "1", "synth 0.2 sine 440"], ".ogg")
    page = data.find(b"OggS")
    while page != -1:
        granule = struct.unpack_from("<Q", data, page + 6)[0]
        body = page + 27 + data[page + 26]
        if granule not in (0, 2**64 - 1) and body + 4 < len(data):
            data[body + 4] ^= 0xFF
        page = data.find(b"OggS", page + 4)
    return bytes(data)


def flac_without_length():
    """Silence in 8 channels at 384 kHz whose header says it does not know its length."""
    data = sox(["-r", "384000", "-c", "8", "-b", "16", "trim 0 0.02"], ".flac")
    assert data[:4] == b"fLaC"
    data[8 + 13] &= 0xF0
    data[8 + 14:8 + 18] = b"\0\0\0\0"
    return bytes(data)


def main():
    sound = {"damaged-audio-pages.ogg": damaged_ogg(), "no-length-8ch-384k.flac": flac_without_length()}
    folders = {"fuzz_armature_file": {"many-long-actions.arm": many_long_actions()},
               "fuzz_sound_file": sound, "fuzz_sample_cache": sound, "fuzz_music_stream": sound}
    for target, files in folders.items():
        folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "fuzz", "seeds", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(data)


if __name__ == "__main__":
    main()
