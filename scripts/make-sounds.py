#!/usr/bin/env python3
"""Writes the two alert sounds to src/res/sounds/ (16-bit PCM, mono, 22050 Hz).

1.wav: a bright rising two-tone chime (the first kind of alert).
2.wav: a lower double beep (every other alert).
The output is deterministic, so running this again gives the same files.
"""
import math
import os
import struct
import wave

RATE = 22050
FADE = 0.006  # seconds of fade in and out on every tone, against clicks


def tone(freq, seconds, volume, harmonics=(), decay=0.0):
    """One tone; harmonics are (multiple, relative level); decay in 1/s."""
    count = int(RATE * seconds)
    fade = int(RATE * FADE)
    out = []
    for i in range(count):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t)
        for mult, level in harmonics:
            v += level * math.sin(2 * math.pi * freq * mult * t)
        v /= 1 + sum(level for _, level in harmonics)
        v *= math.exp(-decay * t)
        if i < fade:
            v *= i / fade
        elif i >= count - fade:
            v *= (count - 1 - i) / fade
        out.append(v * volume)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
            for s in samples))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "src", "res", "sounds")
    os.makedirs(folder, exist_ok=True)

    bell = ((2.0, 0.35), (3.0, 0.12))
    chime = (tone(1046.5, 0.13, 0.7, bell, decay=6.0)      # C6
             + tone(1568.0, 0.21, 0.7, bell, decay=9.0))   # G6, higher
    write(os.path.join(folder, "1.wav"), chime)

    beep = ((3.0, 0.15),)
    double = (tone(523.25, 0.11, 0.6, beep)                 # C5
              + silence(0.07)
              + tone(523.25, 0.11, 0.6, beep))
    write(os.path.join(folder, "2.wav"), double)


if __name__ == "__main__":
    main()
