/*
 * Implements the bilinear table. attach checks the table and caches its axis ends. lookup clamps a
 * point to those ends, scans each axis for the bracketing segment, blends two rows across x and
 * then blends them across y. store finds a node the same way and writes it.
 */
#include "core/Interpolator2D.h"

#include "core/MathUtil.h"

Interpolator2D::Interpolator2D()
    : table(nullptr), writableTable(nullptr), rowCount(0), columnCount(0), xMax(0), xMin(0), yMax(0), yMin(0) {}

Interpolator2D::Interpolator2D(float* table, int rows, int columns) : Interpolator2D() { attach(table, rows, columns); }

Interpolator2D::Interpolator2D(const float* table, int rows, int columns) : Interpolator2D() {
    attach(table, rows, columns);
}

Interpolator2D::~Interpolator2D() = default;

void Interpolator2D::attach(float* values, int rows, int columns) {
    attach(static_cast<const float*>(values), rows, columns);
    // The const overload clears writableTable, so write access is set only after it accepted the
    // table; a rejected table stays unbound.
    if (table) writableTable = values;
}

void Interpolator2D::attach(const float* values, int rows, int columns) {
    // Rebinding through the const overload drops write access held from an earlier binding.
    writableTable = nullptr;
    // A table needs at least one value row and one value column to be read.
    if (!values || rows < 2 || columns < 2) {
        table = nullptr;
        rowCount = columnCount = 0;
        xMax = xMin = yMax = yMin = 0;
        return;
    }
    table = values;
    rowCount = rows;
    columnCount = columns;
    // The ends come from the first and last axis entries, which holds only because both axes
    // ascend.
    xMax = at(0, columns - 1);
    xMin = at(0, 1);
    yMax = at(rows - 1, 0);
    yMin = at(1, 0);
}

bool Interpolator2D::isBound() const { return table != nullptr; }

// The value of one row at x, blended between columns column and column + 1.
float Interpolator2D::blendColumns(int row, int column, float x) const {
    // A single value column has nothing to blend with.
    if (columnCount == 2) return at(row, 1);
    // At the top x edge, the right node is returned exactly rather than through the fraction.
    if (x == xMax) return at(row, column + 1);
    float left = at(0, column);
    float span = at(0, column + 1) - left;
    // Example with an x axis of 0, 10, 20: x = 5 finds column 1, left = 0, span = 10, c = 0.5,
    // giving the value midway between columns 1 and 2. Two equal axis entries give span 0 and take
    // the left node.
    float c = span != 0.0f ? (x - left) / span : 0.0f;
    return at(row, column) + (at(row, column + 1) - at(row, column)) * c;
}

float Interpolator2D::lookup(float x, float y) const {
    if (!table) return 0.0f;
    x = clampFloat(xMin, xMax, x);
    y = clampFloat(yMin, yMax, y);

    int i = 1;
    // The first segment that holds x wins, so an x lying on an interior node blends in the lower
    // segment.
    for (int k = 1; k <= columnCount - 2; ++k) {
        if (at(0, k) <= x && x <= at(0, k + 1)) {
            i = k;
            break;
        }
    }
    int j = 1;
    for (int k = 1; k <= rowCount - 2; ++k) {
        if (at(k, 0) <= y && y <= at(k + 1, 0)) {
            j = k;
            break;
        }
    }

    float f = blendColumns(j, i, x);
    // A single value row has nothing to blend with.
    if (rowCount == 2) return f;
    float g = blendColumns(j + 1, i, x);
    float bottom = at(j, 0);
    float span = at(j + 1, 0) - bottom;
    // Equal y axis entries leave no height to blend across, so row j's value stands.
    if (span == 0.0f) return f;
    return f + (g - f) * (y - bottom) / span;
}

void Interpolator2D::store(float x, float y, float value) {
    if (!writableTable) return;
    x = clampFloat(xMin, xMax, x);
    y = clampFloat(yMin, yMax, y);

    int i = 1;
    for (int k = 1; k <= columnCount - 2; ++k) {
        // The half-open test makes a point lying exactly on an interior node pick the segment that
        // starts there. With an x axis of 0, 10, 20, x = 10 gives i = 2, the node at 10.
        if (at(0, k) <= x && x < at(0, k + 1)) {
            i = k;
            break;
        }
    }
    int j = 1;
    for (int k = 1; k <= rowCount - 2; ++k) {
        if (at(k, 0) <= y && y < at(k + 1, 0)) {
            j = k;
            break;
        }
    }
    // The half-open scan never selects the last node, so the upper edges are handled here.
    int row = y == yMax ? rowCount - 1 : j;
    int column = x == xMax ? columnCount - 1 : i;
    writableTable[row * columnCount + column] = value;
}
