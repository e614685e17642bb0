/*
 * Implements the affine transform steps by composing a step matrix with the held one in the order
 * asked, and applies the result to points.
 */
#include "platform/gfx/Matrix.h"

#include <cmath>

#include "platform/gfx/Finite.h"

namespace platform::gfx {

namespace {

// a then b: the point goes through a first.
void compose(const REAL (&a)[6], const REAL (&b)[6], REAL (&out)[6]) {
    // Row-vector form, [x y 1] times a then b, so b's translation lands after a's. Example: a
    // translates by (10, 0) and b scales by 2, giving dx 20, so (1, 0) maps to (22, 0).
    out[0] = a[0] * b[0] + a[1] * b[2];
    out[1] = a[0] * b[1] + a[1] * b[3];
    out[2] = a[2] * b[0] + a[3] * b[2];
    out[3] = a[2] * b[1] + a[3] * b[3];
    out[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    out[5] = a[4] * b[1] + a[5] * b[3] + b[5];
}

}  // namespace

Status Matrix::multiply(const REAL (&step)[6], MatrixOrder order) {
    if (order != MatrixOrderPrepend && order != MatrixOrderAppend) return keep(InvalidParameter);
    REAL out[6];
    if (order == MatrixOrderPrepend)
        compose(step, m_, out);
    else
        compose(m_, step, out);
    // Checked before anything is written, so an overflowing product leaves the matrix unchanged.
    for (REAL v : out)
        if (!std::isfinite(v)) return keep(InvalidParameter);
    for (int i = 0; i < 6; ++i) m_[i] = out[i];
    return Ok;
}

Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order) {
    if (!finite({dx, dy})) return keep(InvalidParameter);
    const REAL step[6] = {1, 0, 0, 1, dx, dy};
    return multiply(step, order);
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
    if (!finite({angle})) return keep(InvalidParameter);
    const double r = double(angle) * 3.14159265358979323846 / 180;
    const REAL c = REAL(std::cos(r)), s = REAL(std::sin(r));
    // x' = c x - s y and y' = s x + c y: at 90 degrees (1, 0) goes to (0, 1), which is downward on
    // a y-down screen and so clockwise.
    const REAL step[6] = {c, s, -s, c, 0, 0};
    return multiply(step, order);
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
    if (!finite({sx, sy}) || sx == 0 || sy == 0) return keep(InvalidParameter);
    const REAL step[6] = {sx, 0, 0, sy, 0, 0};
    return multiply(step, order);
}

Status Matrix::Reset() {
    const REAL identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) m_[i] = identity[i];
    return Ok;
}

Status Matrix::TransformPoints(PointF* points, int count) const {
    if (!points || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) points[i] = apply(points[i]);
    return Ok;
}

}  // namespace platform::gfx
