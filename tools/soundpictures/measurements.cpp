/*
 * Measures signals by summing single DFT bins directly. binEnergy and totalEnergy share one scale,
 * the mean square per sample, so aliasEnergyDb can subtract the harmonics from the total. Signals
 * must not be empty, as their length is a divisor.
 */
#include "tools/soundpictures/measurements.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace soundpictures {
namespace {

std::complex<double> dft(const std::vector<float>& signal, size_t bin) {
    const size_t n = signal.size();
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // The index product is reduced first so the angle stays exact.
        const double angle = -2.0 * std::numbers::pi * static_cast<double>((bin * i) % n) / static_cast<double>(n);
        sum += static_cast<double>(signal[i]) * std::polar(1.0, angle);
    }
    return sum;
}

}  // namespace

// A sine of amplitude 0.5 on its bin has |X| = n/4, so `one` is 1/16 and the doubled result 0.125,
// the sine's mean square.
double binEnergy(const std::vector<float>& signal, size_t bin) {
    const double n = static_cast<double>(signal.size());
    const double one = std::norm(dft(signal, bin)) / (n * n);
    // DC and the Nyquist bin have no mirror image.
    return (bin == 0 || 2 * bin == signal.size()) ? one : 2.0 * one;
}

double totalEnergy(const std::vector<float>& signal) {
    double sum = 0.0;
    for (float x : signal) sum += static_cast<double>(x) * x;
    return sum / static_cast<double>(signal.size());
}

double totalHarmonicDistortion(const std::vector<float>& signal, size_t fundamental) {
    double harmonics = 0.0;
    for (size_t bin = 2 * fundamental; 2 * bin < signal.size(); bin += fundamental) harmonics += binEnergy(signal, bin);
    return std::sqrt(harmonics / binEnergy(signal, fundamental));
}

double aliasEnergyDb(const std::vector<float>& signal, size_t fundamental) {
    double harmonics = binEnergy(signal, 0);
    // With 48000 samples and bin 7000 this adds 7000, 14000 and 21000; a fifth harmonic folded
    // from 35000 to 13000 is not among them and stays in `rest`.
    for (size_t bin = fundamental; 2 * bin <= signal.size(); bin += fundamental) harmonics += binEnergy(signal, bin);
    // Below rounding noise the difference may come out negative.
    const double rest = std::max(totalEnergy(signal) - harmonics, 0.0);
    // The floor also keeps log10 from being given zero.
    return decibels(std::max(rest / binEnergy(signal, fundamental), 1e-20));
}

double magnitudeDb(const std::vector<double>& h, double frequency) {
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -2.0 * std::numbers::pi * frequency * static_cast<double>(n));
    // The factor is 20, not 10 as in decibels(), because the sum is an amplitude, not an energy.
    return 20.0 * std::log10(std::abs(sum));
}

double decibels(double energyRatio) { return 10.0 * std::log10(energyRatio); }

}  // namespace soundpictures
