// The bone builder's 4 x 4 matrix kit: a fixed convention, item matrices read from Layout and
// the heading, pitch and bank of an axis frame.
#pragma once

#include <array>

#include "host/lwlayout.h"

// Row-major, used with row vectors (p * M): rows 0, 1, 2 are the right, up and forward axes,
// row 3 the translation; the last column is (0, 0, 0, 1).
struct Matrix4d {
    std::array<std::array<double, 4>, 4> m{};
};

struct Vector3d {
    double x = 0, y = 0, z = 0;
};

Matrix4d identityMatrix();
Matrix4d multiplyMatrix(const Matrix4d &a, const Matrix4d &b); // a * b
Vector3d matrixTranslation(const Matrix4d &m);
Vector3d crossProduct(const Vector3d &a, const Vector3d &b);
// Divides v by its length unless it is (nearly) zero; false then, v unchanged.
bool normalizeVector(Vector3d &v);
// The item's axes (in its parent's coordinates) and its world position less the pivot.
Matrix4d itemMatrix(LWItemID item);
// The same with the item's world axes.
Matrix4d itemWorldMatrix(LWItemID item);
// Heading, pitch and bank (radians) of the forward (row 2) and up (row 1) axes.
Vector3d headingPitchBank(const Matrix4d &m);
// Lengths of the columns 0, 1 and 2 of the upper 3 x 3 part.
Vector3d axisScales(const Matrix4d &m);
