// Prints "separate" when a * b + c is rounded twice, "fused" when the
// compiler made one multiply-add of it.

#include <cstdio>

[[gnu::noinline]] static float multiplyThenAdd(float a, float b, float c) { return a * b + c; }

int main() {
    volatile float a = 1.0f + 0x1p-23f, c = -(1.0f + 0x1p-22f);
    std::puts(multiplyThenAdd(a, a, c) == 0.0f ? "separate" : "fused");
    return 0;
}
