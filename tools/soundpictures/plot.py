#!/usr/bin/env python3
"""Draws the pictures of the sound from the data emberdrive-soundpictures
writes: plot.py <data folder> <picture folder>. Needs Debian's python3-numpy
and python3-matplotlib."""

import os
import sys

try:
    import numpy as np
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError as error:
    sys.exit(f"plot.py: {error.name} is missing: apt-get install python3-numpy python3-matplotlib")

RATE = 48000.0


def read_figures(folder):
    figures = {"thd": {}, "alias": {}, "resampler": {}}
    with open(os.path.join(folder, "figures.txt")) as lines:
        for line in lines:
            words = line.split()
            if words[0] == "thd":
                figures["thd"][float(words[1])] = float(words[2])
            elif words[0] == "alias":
                figures["alias"][words[1]] = float(words[2])
            elif words[0] == "resampler":
                figures["resampler"][words[1]] = dict(zip(words[2::2], map(float, words[3::2])))
    return figures


def spectrum_db(signal):
    """Amplitude spectrum in dB full scale; the signals are whole numbers of
    periods long, so no window is needed."""
    amplitude = 2.0 * np.abs(np.fft.rfft(signal)) / len(signal)
    frequency = np.fft.rfftfreq(len(signal), 1.0 / RATE)
    return frequency, 20.0 * np.log10(np.maximum(amplitude, 1e-12))


def save(figure, folder, name):
    figure.tight_layout()
    # A fixed date and no software tag keep the files the same from run to run.
    figure.savefig(os.path.join(folder, name), dpi=100, metadata={"Software": None})
    plt.close(figure)


def transfer(data, pictures):
    with open(os.path.join(data, "transfer.txt")) as f:
        labels = f.readline().split()[2:]
    columns = np.loadtxt(os.path.join(data, "transfer.txt"))
    figure, axes = plt.subplots(figsize=(7, 5))
    for i, label in enumerate(labels):
        axes.plot(columns[:, 0], columns[:, i + 1], label=label.replace(",", ", ").replace("=", " "))
    axes.plot(columns[:, 0], columns[:, 0], "k:", linewidth=0.8, label="unity")
    axes.set(xlabel="input", ylabel="settled output", title="Static transfer curve", ylim=(-1.5, 1.5))
    axes.grid(alpha=0.3)
    axes.legend(fontsize=8)
    save(figure, pictures, "transfer.png")


def harmonics(data, pictures, figures):
    gains = sorted(figures["thd"])
    figure, axes = plt.subplots(len(gains), 1, figsize=(8, 7), sharex=True)
    for axis, gain in zip(axes, gains):
        signal = np.loadtxt(os.path.join(data, f"harmonics_gain{int(gain)}.txt"))
        frequency, level = spectrum_db(signal)
        thd = figures["thd"][gain]
        axis.plot(frequency / 1000.0, level, linewidth=0.8)
        axis.set(ylim=(-160, 5), ylabel="dBFS",
                 title=f"1 kHz sine at -6 dBFS, Gain {gain:g}: THD {100 * thd:.2f} % ({20 * np.log10(thd):.1f} dB)")
        axis.grid(alpha=0.3)
    axes[-1].set_xlabel("frequency (kHz)")
    save(figure, pictures, "harmonics.png")


def aliasing(data, pictures, figures):
    paths = [("plain", "plain curve at 48 kHz"), ("oversampled", "oversampling only"),
             ("antiderivative", "antiderivative method only"), ("emberdrive", "emberdrive: both")]
    figure, axes = plt.subplots(len(paths), 1, figsize=(8, 9), sharex=True)
    for axis, (key, label) in zip(axes, paths):
        signal = np.loadtxt(os.path.join(data, f"alias_{key}.txt"))
        frequency, level = spectrum_db(signal)
        axis.plot(frequency / 1000.0, level, linewidth=0.8)
        for harmonic in (7, 14, 21):
            axis.axvline(harmonic, color="grey", linewidth=0.5, linestyle=":")
        axis.set(ylim=(-160, 5), ylabel="dBFS",
                 title=f"{label}: alias energy {figures['alias'][key]:.1f} dB")
        axis.grid(alpha=0.3)
    axes[-1].set_xlabel("frequency (kHz); 7 kHz sine at -6 dBFS, Gain 10; dotted: true harmonics")
    save(figure, pictures, "aliasing.png")


def resampler(data, pictures, figures):
    columns = np.loadtxt(os.path.join(data, "resampler.txt"))
    high = 2.0 * RATE
    figure, axes = plt.subplots(figsize=(7, 5))
    for column, key, style in ((1, "up", "-"), (2, "down", "--")):
        response = np.fft.rfft(columns[:, column], 8192)
        frequency = np.fft.rfftfreq(8192, 1.0 / high)
        level = 20.0 * np.log10(np.maximum(np.abs(response), 1e-12))
        quarter = figures["resampler"][key]["quarter"]
        axes.plot(frequency / 1000.0, level, style, label=f"{key}-sampler: {quarter:.2f} dB at 24 kHz")
    axes.axvline(RATE / 2000.0, color="grey", linewidth=0.5)
    axes.axhline(-3.01, color="grey", linewidth=0.5)
    axes.set(xlabel="frequency at the doubled rate of a 48 kHz host (kHz)", ylabel="dB", ylim=(-120, 5),
             title="Magnitude response of the 2x resampler's low-pass")
    axes.grid(alpha=0.3)
    axes.legend()
    save(figure, pictures, "resampler.png")


def gain_step(data, pictures):
    columns = np.loadtxt(os.path.join(data, "gainstep.txt"))
    figure, (signal, gain) = plt.subplots(2, 1, figsize=(8, 6), sharex=True, height_ratios=(2, 1))
    signal.plot(columns[:, 0], columns[:, 1], color="grey", linewidth=0.8, label="input, 250 Hz")
    signal.plot(columns[:, 0], columns[:, 2], linewidth=1.0, label="output")
    signal.set(ylabel="sample", title="Gain step from 1 to 10 at 10 ms")
    signal.legend(loc="upper right", fontsize=8)
    gain.plot(columns[:, 0], columns[:, 3])
    gain.set(xlabel="time (ms)", ylabel="smoothed gain")
    for axis in (signal, gain):
        axis.grid(alpha=0.3)
    save(figure, pictures, "gainstep.png")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot.py <data folder> <picture folder>")
    data, pictures = sys.argv[1], sys.argv[2]
    os.makedirs(pictures, exist_ok=True)
    figures = read_figures(data)
    transfer(data, pictures)
    harmonics(data, pictures, figures)
    aliasing(data, pictures, figures)
    resampler(data, pictures, figures)
    gain_step(data, pictures)


if __name__ == "__main__":
    main()
