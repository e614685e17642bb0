#pragma once

// Bilinear look-up in a table of floats that the interpolator views but does
// not own. The table is rows x columns, row-major: row 0 holds the x axis from
// column 1 on, column 0 holds the y axis from row 1 on, the values fill the
// rest; both axes ascend. Points beyond the axes take the edge values.
class Interpolator2D {
public:
    // Unbound: looks up 0 and stores nothing until attached.
    Interpolator2D();
    Interpolator2D(float* table, int rows, int columns);
    Interpolator2D(const float* table, int rows, int columns);
    virtual ~Interpolator2D();

    // Binds the table and caches its axis ends. The table must outlive the
    // binding and may change in place. A table bound read-only is never
    // written; one without a value row or column counts as unbound.
    void attach(float* table, int rows, int columns);
    void attach(const float* table, int rows, int columns);

    bool isBound() const;

    float lookup(float x, float y) const;
    // Writes the grid node at or below (x, y), or the last row or column at
    // the upper edges.
    void store(float x, float y, float value);

private:
    float at(int row, int column) const { return table[row * columnCount + column]; }
    float blendColumns(int row, int column, float x) const;

    const float* table;
    float* writableTable;
    int rowCount;
    int columnCount;
    float xMax;
    float xMin;
    float yMax;
    float yMin;
};
