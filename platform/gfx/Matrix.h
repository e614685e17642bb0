#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

// An affine transform in the shape of the GDI+ Matrix: x' = m11 x + m21 y + dx,
// y' = m12 x + m22 y + dy. Each step acts before the transform held (prepend)
// unless MatrixOrderAppend asks for after; angles are degrees, clockwise on
// the screen. A non-finite value or a zero scale is refused (InvalidParameter)
// and leaves the matrix as it was.
class Matrix : public LastStatus {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_{m11, m12, m21, m22, dx, dy} {}

    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Reset();
    Status TransformPoints(PointF* points, int count = 1) const;
    PointF apply(PointF p) const { return {m_[0] * p.X + m_[2] * p.Y + m_[4], m_[1] * p.X + m_[3] * p.Y + m_[5]}; }
    // m11, m12, m21, m22, dx, dy.
    const REAL* elements() const { return m_; }

private:
    Status multiply(const REAL (&step)[6], MatrixOrder order);
    REAL m_[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace platform::gfx
