#pragma once
// The figures printed on the pictures, measured without an FFT: the
// signals are whole numbers of periods long, so every component the
// figures need sits exactly on a known DFT bin, and the energy of all the
// others follows from the total (Parseval).

#include <cstddef>
#include <vector>

namespace soundpictures {

// Energy (|X[k]|^2 / N^2, both sides of the spectrum summed) of bin k of `signal`.
double binEnergy(const std::vector<float>& signal, size_t bin);
double totalEnergy(const std::vector<float>& signal);  // the same over all bins

// Total harmonic distortion of a signal whose fundamental is bin
// `fundamental`: the harmonics below the Nyquist frequency against the
// fundamental, as an amplitude ratio.
double totalHarmonicDistortion(const std::vector<float>& signal, size_t fundamental);

// Everything that is neither DC nor a harmonic of bin `fundamental` below
// the Nyquist frequency, against the fundamental, in dB: the energy folded
// back from above the Nyquist frequency, plus the noise floor; -200 dB at
// the least.
double aliasEnergyDb(const std::vector<float>& signal, size_t fundamental);

// |H| in dB of the filter with impulse response `h` at `frequency`, a
// fraction of the rate `h` is sampled at.
double magnitudeDb(const std::vector<double>& h, double frequency);

double decibels(double energyRatio);

}  // namespace soundpictures
