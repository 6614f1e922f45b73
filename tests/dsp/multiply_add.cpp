// Built with FMA instructions available (always on aarch64): if the build let the compiler
// contract, this would become one fused multiply-add.
float multiplyThenAdd(float a, float b, float c) { return a * b + c; }
