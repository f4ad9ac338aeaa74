#!/usr/bin/env python3
"""Synthesises every sound of the game into content/Sounds/ (16-bit mono 44.1 kHz WAV).

Everything is made here from oscillators, noise and filters, so the game ships no recorded
material. Each sound draws from its own random generator seeded with a fixed string, so a
re-run gives byte-identical files and tuning one sound leaves the others untouched.

    python3 tools/content/make_sounds.py [output folder]

Standard library only, so any content machine can run it without setup.
"""

import math
import os
import random
import struct
import sys
import wave

SR = 44100
PEAK_DBFS = -1.0
TWO_PI = 2.0 * math.pi


# ---- building blocks ------------------------------------------------------------------------

def count(seconds):
    return int(round(seconds * SR))


def silence(seconds):
    return [0.0] * count(seconds)


def white(n, rng):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def mix_into(dst, src, at=0, gain=1.0):
    """Adds src into dst from sample `at`, growing dst when src runs past its end."""
    end = at + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[at + i] += v * gain
    return dst


def biquad_coeffs(kind, freq, q):
    # The usual second-order sections; "band" has 0 dB gain at its centre so bands can be
    # mixed by ear without re-levelling.
    freq = min(max(freq, 10.0), SR * 0.45)
    w0 = TWO_PI * freq / SR
    cw, sw = math.cos(w0), math.sin(w0)
    alpha = sw / (2.0 * q)
    if kind == "low":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "high":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    elif kind == "band":
        b0, b1, b2 = alpha, 0.0, -alpha
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    return b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0


def biquad(x, kind, freq, q=0.7071):
    b0, b1, b2, a1, a2 = biquad_coeffs(kind, freq, q)
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def swept_band(x, freq_at, q, block=32):
    """Band-pass whose centre follows freq_at(seconds); coefficients change every block."""
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for start in range(0, len(x), block):
        b0, b1, b2, a1, a2 = biquad_coeffs("band", freq_at(start / SR), q)
        for i in range(start, min(start + block, len(x))):
            v = x[i]
            out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, out
            y[i] = out
    return y


def decay_env(n, tau, attack=0.001):
    """Fast linear rise then exponential fall: the shape of anything struck."""
    a = max(1, count(attack))
    return [(i / a) if i < a else math.exp(-(i - a) / (tau * SR)) for i in range(n)]


def shaped(x, env):
    return [v * e for v, e in zip(x, env)]


def smooth_random(n, rng, rate, lo=0.0, hi=1.0):
    """Random values `rate` times a second joined by cosine steps: flicker, roughness."""
    step = max(1, int(SR / rate))
    points = [rng.uniform(lo, hi) for _ in range(n // step + 2)]
    out = [0.0] * n
    for i in range(n):
        k, frac = divmod(i, step)
        w = 0.5 - 0.5 * math.cos(math.pi * frac / step)
        out[i] = points[k] * (1 - w) + points[k + 1] * w
    return out


def chirp_sine(n, freq_at, amp_at):
    """Sine whose frequency and level follow functions of time (phase is integrated)."""
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / SR
        out[i] = math.sin(phase) * amp_at(t)
        phase += TWO_PI * freq_at(t) / SR
    return out


def fade(x, fade_in, fade_out):
    """Raised-cosine ends so no sound starts or stops on a step (an audible click)."""
    n = len(x)
    a, b = min(n, count(fade_in)), min(n, count(fade_out))
    for i in range(a):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(b):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    x[0] = 0.0
    x[-1] = 0.0
    return x


def distance(x, rng, wet=0.45):
    """A cheap sense of a big open space: a few scattered early echoes plus one soft tail."""
    taps = [(count(rng.uniform(0.011, 0.019)), 0.5), (count(rng.uniform(0.023, 0.031)), 0.38),
            (count(rng.uniform(0.037, 0.047)), 0.3), (count(rng.uniform(0.053, 0.067)), 0.22)]
    y = list(x)
    for d, g in taps:
        for i in range(d, len(x)):
            y[i] += x[i - d] * g * wet
    d = count(0.083)
    for i in range(d, len(y)):
        y[i] += y[i - d] * 0.3 * wet
    return y


def saw(n, freq_at, rng):
    """Naive sawtooth; every use is low-passed afterwards, which hides its aliasing."""
    out = [0.0] * n
    phase = rng.random()
    for i in range(n):
        out[i] = 2.0 * phase - 1.0
        phase += freq_at(i / SR) / SR
        phase -= math.floor(phase)
    return out


def normalise(x, peak_db=PEAK_DBFS):
    peak = max(abs(v) for v in x) or 1.0
    g = 10 ** (peak_db / 20.0) / peak
    return [v * g for v in x]


# ---- the sounds ---------------------------------------------------------------------------

def strike(rng, seconds, low, drop, thump_tau, slap_freq, slap_gain, slap_tau, body_gain):
    """A ball strike: a falling-pitch thump for the boot, a short bright burst for the leather."""
    n = count(seconds)
    thump = chirp_sine(n, lambda t: low + drop * math.exp(-t / 0.022),
                       lambda t: math.exp(-t / thump_tau))
    body = shaped(biquad(white(n, rng), "band", 380, 1.6), decay_env(n, 0.025))
    slap = biquad(white(n, rng), "high", 900)
    slap = shaped(biquad(slap, "band", slap_freq, 0.9), decay_env(n, slap_tau, 0.0004))
    out = [t + b * body_gain + s * slap_gain for t, b, s in zip(thump, body, slap)]
    return fade(out, 0.0006, 0.03)


def kick(rng):
    return strike(rng, 0.32, 52, 120, 0.075, 2600, 2.4, 0.007, 1.6)


def pass_(rng):
    # Same recipe as the kick, but the instep meets the ball: rounder, less leather, shorter.
    return strike(rng, 0.24, 62, 70, 0.05, 1700, 1.5, 0.0045, 1.1)


def whistle_blast(rng, seconds, base, droop=0.0):
    """One pea-whistle blast: a ~3 kHz tone that the rattling pea chops and bends (the warble)."""
    n = count(seconds)
    rate = smooth_random(n, rng, 6, 24, 34)        # the pea never spins at an even speed
    depth = smooth_random(n, rng, 9, 0.45, 0.75)
    attack, release = 0.018, 0.05
    out = [0.0] * n
    phase = warble = 0.0
    for i in range(n):
        t = i / SR
        w = math.sin(warble)
        glide = 1.0 - 0.07 * math.exp(-t / 0.03)   # blowing up to pitch
        sag = 1.0 - droop * max(0.0, (t - (seconds - 0.35)) / 0.35)  # breath running out
        f = base * glide * sag * (1.0 + 0.02 * w)
        am = 1.0 - depth[i] * (0.5 + 0.5 * w)
        if t < attack:
            level = t / attack
        elif t > seconds - release:
            level = max(0.0, (seconds - t) / release)
        else:
            level = 1.0 - 0.15 * (t / seconds)
        out[i] = level * am * (math.sin(phase) + 0.13 * math.sin(2 * phase) + 0.04 * math.sin(3 * phase))
        phase += TWO_PI * f / SR
        warble += TWO_PI * rate[i] / SR
    breath = biquad(white(n, rng), "band", base, 3.0)
    hiss = biquad(white(n, rng), "high", 6000)
    env = [abs(v) for v in out]
    env = biquad(env, "low", 60)
    out = [o + b * e * 0.5 + h * e * 0.08 for o, b, h, e in zip(out, breath, hiss, env)]
    return fade(out, 0.004, 0.01)


WHISTLE_PITCH = 3150.0  # one referee, one whistle: every blast shares it


def whistle(rng):
    return whistle_blast(rng, 0.6, WHISTLE_PITCH)


def closing_whistle(rng):
    # Short, short, long; the tail of silence spaces the repeats while it loops.
    out = []
    for seconds, gap in ((0.32, 0.22), (0.32, 0.22), (1.15, 0.72)):
        out += whistle_blast(rng, seconds, WHISTLE_PITCH, droop=0.03 if seconds > 1 else 0.0)
        out += silence(gap)
    return out


CROWD_LOOP = 9.0
CROWD_XFADE = 0.5


def chant(rng, notes, vowels, base):
    """Many voices singing a short phrase, heard from far away: saws through vowel formants."""
    total = sum(d for d, _ in notes)
    n = count(total + 0.3)
    formants = {"o": ((480, 4.0), (840, 5.0)), "a": ((720, 4.0), (1180, 5.0)), "e": ((420, 4.0), (1900, 6.0))}
    starts, t = [], 0.0
    for d, _ in notes:
        starts.append(t)
        t += d
    per_vowel = {v: [0.0] * n for v in formants}
    for _ in range(9):
        detune = 2 ** (rng.uniform(-30, 30) / 1200)
        lag = rng.uniform(0.0, 0.06)
        vib_rate, vib_phase = rng.uniform(4.5, 6.0), rng.uniform(0, TWO_PI)
        voice_gain = rng.uniform(0.6, 1.0)

        def freq_at(tt, detune=detune, lag=lag, vib_rate=vib_rate, vib_phase=vib_phase):
            k = 0
            while k + 1 < len(starts) and tt - lag >= starts[k + 1]:
                k += 1
            f = base * 2 ** (notes[k][1] / 12) * detune
            return f * (1 + 0.006 * math.sin(TWO_PI * vib_rate * tt + vib_phase))

        wave_ = saw(n, freq_at, rng)
        for k, (d, _) in enumerate(notes):
            s0, s1 = count(starts[k] + lag), count(starts[k] + lag + d * 0.92)
            dst = per_vowel[vowels[k]]
            for i in range(s0, min(s1, n)):
                u = (i - s0) / max(1, s1 - s0)
                env = min(1.0, u / 0.15) * (1.0 if u < 0.7 else (1 - u) / 0.3)
                dst[i] += wave_[i] * env * voice_gain
    out = [0.0] * n
    for v, signal in per_vowel.items():
        if not any(signal):
            continue
        for f, q in formants[v]:
            mix_into(out, biquad(signal, "band", f, q))
    return biquad(out, "low", 1500)


def crowd(rng):
    L, C = count(CROWD_LOOP), count(CROWD_XFADE)
    n = L + C

    def periodic(cycles, phase):
        # Whole cycles per loop, so the swell is identical on both sides of the loop point.
        return [math.sin(TWO_PI * cycles * i / L + phase) for i in range(n)]

    s1, s2, s3 = periodic(1, rng.uniform(0, TWO_PI)), periodic(2, rng.uniform(0, TWO_PI)), periodic(3, rng.uniform(0, TWO_PI))
    swell = [0.72 + 0.16 * a + 0.08 * b + 0.05 * c for a, b, c in zip(s1, s2, s3)]

    bed = biquad(biquad(white(n, rng), "low", 850), "high", 110)
    bed = biquad(bed, "low", 1400)
    out = [b * s for b, s in zip(bed, swell)]

    # Babble: speech-like bands that flicker at syllable rate, like thousands of conversations.
    for f, q, gain, rate in ((500, 2.0, 0.9, 5), (1150, 2.5, 0.7, 7), (2400, 3.0, 0.4, 9)):
        band = biquad(white(n, rng), "band", f, q)
        flicker = smooth_random(n, rng, rate, 0.3, 1.0)
        for i in range(n):
            out[i] += band[i] * flicker[i] * swell[i] * gain

    # Two far-off chants, kept clear of the cross-fade zones at both ends of the loop.
    phrase_a = [(0.42, 4), (0.42, 4), (0.28, 2), (0.28, 4), (0.8, 7)]
    phrase_b = [(0.36, 0), (0.36, 4), (0.36, 7), (0.9, 4)]
    for at, notes, vowels, base in ((1.3, phrase_a, "ooaoe", 196.0), (5.6, phrase_b, "aaoo", 174.6)):
        sung = chant(rng, notes, vowels, base)
        mix_into(out, sung, count(at), 0.13)
    out = distance(out, rng)[:n]

    # Seamless loop: the extra tail, faded out, overlaps the faded-in head. Equal-power
    # weights, since the overlapping noise is uncorrelated.
    loop = out[:L]
    for i in range(C):
        w = 0.5 * math.pi * i / C
        loop[i] = out[i] * math.sin(w) + out[L + i] * math.cos(w)

    # Start the loop at a zero crossing in its quietest stretch, so a fresh start does not tick.
    quiet = min(range(0, L, 441), key=lambda i: swell[i])
    start = next(i for i in range(quiet, quiet + L) if loop[(i - 1) % L] < 0.0 <= loop[i % L])
    return [loop[(start + i) % L] for i in range(L)]


def goal_cheer(rng):
    seconds = 4.0
    n = count(seconds)

    def env_at(t):
        rise = 1.0 - math.exp(-t / 0.22)
        fall = 1.0 if t < 1.3 else math.exp(-(t - 1.3) / 1.1)
        return (0.15 + 0.85 * rise) * fall

    env = [env_at(i / SR) for i in range(n)]
    flicker = smooth_random(n, rng, 6, 0.85, 1.15)
    low = biquad(white(n, rng), "band", 260, 0.8)
    mid = biquad(white(n, rng), "band", 750, 0.7)
    high = biquad(white(n, rng), "band", 1900, 0.9)
    # Louder crowds sound brighter, so the upper band follows the envelope squared.
    out = [(l * 0.6 + m + h * 0.7 * e) * e * f for l, m, h, e, f in zip(low, mid, high, env, flicker)]

    # Individual voices yelling over the roar: rising-then-falling "woo"s.
    for _ in range(7):
        at, dur = rng.uniform(0.1, 1.5), rng.uniform(0.5, 1.0)
        f0 = rng.uniform(330, 560)
        m = count(dur)

        def glide(t, f0=f0, dur=dur):
            u = t / dur
            return f0 * (1 + 0.45 * math.sin(math.pi * min(u * 1.4, 1.0)) - 0.2 * max(0.0, u - 0.7))

        yell = saw(m, glide, rng)
        yell = biquad(biquad(yell, "band", 800, 2.5), "low", 2200)
        yell = shaped(yell, [math.sin(math.pi * i / m) ** 2 for i in range(m)])
        mix_into(out, yell, count(at), rng.uniform(0.35, 0.6))
    out = distance(out[:n], rng)
    return fade(out, 0.02, 0.35)


def keeper_ground(rng):
    # Hip then shoulder: a body lands in two parts, a few hundredths of a second apart.
    n = count(0.55)
    out = [0.0] * n
    for at, gain in ((0.0, 1.0), (0.065, 0.7)):
        m = n - count(at)
        thud = chirp_sine(m, lambda t: 46 + 38 * math.exp(-t / 0.03), lambda t: math.exp(-t / 0.09))
        body = shaped(biquad(biquad(white(m, rng), "low", 320), "low", 320), decay_env(m, 0.05, 0.002))
        grass = shaped(biquad(white(m, rng), "band", 3400, 0.7), decay_env(m, 0.07, 0.004))
        mix_into(out, [a + b * 2.2 + c * 0.25 for a, b, c in zip(thud, body, grass)], count(at), gain)
    return fade(out[:n], 0.001, 0.06)


def click(rng):
    n = count(0.045)
    tone = chirp_sine(n, lambda t: 1850.0, lambda t: math.exp(-t / 0.006))
    over = chirp_sine(n, lambda t: 3700.0, lambda t: 0.3 * math.exp(-t / 0.003))
    tick = shaped(biquad(white(n, rng), "band", 4200, 1.2), decay_env(n, 0.0015, 0.0002))
    return fade([a + b + c * 0.8 for a, b, c in zip(tone, over, tick)], 0.0003, 0.01)


def note_freq(name):
    letters = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = letters[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) + 1)
    return 440.0 * 2 ** ((semis - 69) / 12)


def tone(freq, seconds, harmonics, attack=0.005, decay=0.08, sustain=0.6, release=0.05, vibrato=0.0):
    """A held note built from a few harmonics, shaped by attack, decay, sustain and release."""
    n = count(seconds + release)
    out = [0.0] * n
    amps = [(k + 1, a) for k, a in enumerate(harmonics) if (k + 1) * freq < SR * 0.4]
    phase = 0.0
    for i in range(n):
        t = i / SR
        if t < attack:
            level = t / attack
        elif t < attack + decay:
            level = 1.0 - (1.0 - sustain) * (t - attack) / decay
        elif t < seconds:
            level = sustain
        else:
            level = sustain * max(0.0, 1.0 - (t - seconds) / release)
        out[i] = level * sum(a * math.sin(k * phase) for k, a in amps)
        f = freq * (1 + vibrato * math.sin(TWO_PI * 5.5 * t) * min(1.0, t / 0.3))
        phase += TWO_PI * f / SR
    return out


def win_music(rng):
    beat = 60.0 / 144 / 2  # one eighth at 144 beats a minute
    lead = [("C5", 1), ("E5", 1), ("G5", 1), ("C6", 2), ("G5", 1), ("A5", 1), ("B5", 1),
            ("A5", 1), ("C6", 1), ("A5", 1), ("F5", 1), ("G5", 1), ("B5", 1), ("D6", 1), ("B5", 1),
            ("C6", 8)]
    bass = [("C3", 2), ("G2", 2), ("C3", 2), ("G2", 2), ("F2", 2), ("F2", 2), ("G2", 2), ("G2", 2), ("C3", 8)]
    stabs = [["C4", "E4", "G4"]] * 4 + [["F4", "A4", "C5"]] * 2 + [["G4", "B4", "D5"]] * 2
    out = []
    t = 0
    for name, eighths in lead:
        held = eighths * beat * (0.95 if eighths > 2 else 0.82)
        vib = 0.004 if eighths > 2 else 0.0
        mix_into(out, tone(note_freq(name), held, [1, 0.25, 0.33, 0.12, 0.2, 0.06], vibrato=vib,
                           release=0.6 if eighths > 2 else 0.05), count(t * beat), 0.5)
        t += eighths
    t = 0
    for name, eighths in bass:
        mix_into(out, tone(note_freq(name), eighths * beat * 0.85, [1, 0.5, 0.2], decay=0.15, sustain=0.5,
                           release=0.5 if eighths > 2 else 0.04), count(t * beat), 0.45)
        t += eighths
    # Off-beat chord stabs give the lift; the last chord rings out under the final note.
    for k, chord in enumerate(stabs):
        for name in chord:
            mix_into(out, tone(note_freq(name), beat * 0.45, [1, 0.3, 0.1], decay=0.05, sustain=0.4),
                     count((2 * k + 1) * beat), 0.12)
    for name in ("C4", "E4", "G4", "C5"):
        mix_into(out, tone(note_freq(name), 1.3, [1, 0.3, 0.1], attack=0.01, decay=0.4, sustain=0.45, release=0.7),
                 count(16 * beat), 0.14)
    # A light kit: kick on the beats, snare on the back beats, a hat on every eighth.
    for k in range(17):
        at = count(k * beat)
        if k % 2 == 0 and k < 16:
            m = count(0.18)
            mix_into(out, chirp_sine(m, lambda tt: 50 + 90 * math.exp(-tt / 0.02), lambda tt: math.exp(-tt / 0.05)),
                     at, 0.5)
        if k % 4 == 2 and k < 16:
            m = count(0.16)
            snare = shaped(biquad(white(m, rng), "band", 2200, 0.6), decay_env(m, 0.045))
            body = chirp_sine(m, lambda tt: 190.0, lambda tt: math.exp(-tt / 0.03))
            mix_into(out, [a + b * 0.5 for a, b in zip(snare, body)], at, 0.35)
        if k < 16:
            m = count(0.05)
            hat = shaped(biquad(white(m, rng), "high", 7000), decay_env(m, 0.012))
            mix_into(out, hat, at, 0.12 if k % 2 else 0.07)
    m = count(1.6)
    crash = shaped(biquad(biquad(white(m, rng), "high", 3500), "low", 9000), decay_env(m, 0.45, 0.002))
    mix_into(out, crash, count(16 * beat), 0.12)
    return fade(out, 0.002, 0.25)


def skid(rng):
    seconds = 0.75
    n = count(seconds)
    rough = smooth_random(n, rng, 70, 0.45, 1.0)  # blades of grass catching under the boot

    def env_at(t):
        if t < 0.03:
            return t / 0.03
        if t < 0.5:
            return 1.0 - 0.4 * (t - 0.03) / 0.47
        return 0.6 * (0.5 + 0.5 * math.cos(math.pi * (t - 0.5) / (seconds - 0.5)))

    env = [env_at(i / SR) for i in range(n)]
    swish = swept_band(white(n, rng), lambda t: 700 + 1600 * math.exp(-t / 0.22), 0.8)
    rumble = biquad(biquad(white(n, rng), "low", 180), "low", 180)
    hiss = biquad(white(n, rng), "high", 5000)
    out = [(s * r + u * 1.8 + h * 0.08) * e for s, r, u, h, e in zip(swish, rough, rumble, hiss, env)]
    return fade(out, 0.002, 0.03)


def footstep(rng):
    n = count(0.16)
    thud = shaped(biquad(biquad(white(n, rng), "low", 220), "low", 220), decay_env(n, 0.025, 0.003))
    low = chirp_sine(n, lambda t: 95 - 25 * min(1.0, t / 0.05), lambda t: math.exp(-t / 0.03))
    out = [a * 3.0 + b * 0.5 for a, b in zip(thud, low)]
    # A few tiny crackles of turf right after the heel lands.
    for _ in range(5):
        m = count(rng.uniform(0.001, 0.003))
        crack = shaped(biquad(white(m + 64, rng), "band", rng.uniform(3000, 5200), 1.0), decay_env(m + 64, m / SR / 2))
        mix_into(out, crack, count(rng.uniform(0.002, 0.045)), rng.uniform(0.12, 0.3))
    rustle = shaped(biquad(white(n, rng), "high", 2500), decay_env(n, 0.04, 0.004))
    mix_into(out, rustle, 0, 0.06)
    return fade(out[:n], 0.001, 0.03)


# name, maker, what the README says
SOUNDS = [
    ("kick", kick, "ball strike: falling-pitch thump of the boot with a bright leather slap"),
    ("pass", pass_, "softer strike for passes: rounder thump, little slap, shorter"),
    ("whistle", whistle, "referee pea whistle blast with the rattling-pea warble"),
    ("closing_whistle", closing_whistle, "full-time whistle: short, short, long; trailing silence spaces it when looped"),
    ("crowd", crowd, "seamless stadium murmur loop: filtered noise, speech-like flicker, slow swells, two distant chants"),
    ("goal_cheer", goal_cheer, "crowd roar that rises fast and decays, with voices yelling over it"),
    ("keeper_ground", keeper_ground, "a body landing on grass: two low thuds (hip, shoulder) and a little turf"),
    ("click", click, "short bright interface click"),
    ("win_music", win_music, "upbeat major-key jingle: lead, bass, off-beat chords, light drums, ringing last chord"),
    ("skid", skid, "sliding tackle: swept band of noise with grass roughness and a low body rumble"),
    ("footstep", footstep, "soft turf step: muffled heel thud and a few crackles of grass"),
]


def write_wav(path, samples):
    full = 32767
    ints = [max(-full, min(full, int(round(v * full)))) for v in samples]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))
    return max(abs(v) for v in ints)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Sounds")
    out_dir = os.path.normpath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    lines = ["# Sounds", "",
             "Generated by tools/content/make_sounds.py (`python3 tools/content/make_sounds.py`); "
             "edit the tool, not these files. 16-bit mono 44.1 kHz, peaks at about -1 dBFS.", ""]
    total = 0
    for name, make, what in SOUNDS:
        rng = random.Random("fivea-sounds:" + name)
        samples = normalise(make(rng))
        path = os.path.join(out_dir, name + ".wav")
        peak = write_wav(path, samples)
        size = os.path.getsize(path)
        total += size
        seconds = len(samples) / SR
        print("%-16s %5.2f s  peak %5.1f dBFS  %7d bytes" % (name, seconds, 20 * math.log10(peak / 32768), size))
        lines.append("- `%s.wav` (%.2f s): %s" % (name, seconds, what))
    with open(os.path.join(out_dir, "README.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("total %d bytes" % total)


if __name__ == "__main__":
    main()
