/*
 * Pins down the conventions and arithmetic of the 3x3 and 4x4 matrices. Elements are stored row by
 * row while vectors are columns, so a product applies its right-hand factor first and a 4x4 keeps
 * its translation in elements 3, 7 and 11. The tests mostly compare a shortcut, such as an
 * in-place or combined operation, with the plain product or inverse it stands for. The
 * `ExpectNear` overloads do the comparing, and a tolerance of zero marks results that must match
 * exactly.
 */
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Mtx44.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

using Hx::Mtx33;
using Hx::Mtx44;
using Hx::Vec3;
using Hx::Vec4;

constexpr float Tolerance = 1e-5f;

// Compares element by element and names the failing index. With a tolerance of 0 the values must
// be equal, though 0 and -0 still match.
void ExpectNear(const Mtx33& a, const Mtx33& b, float tolerance = Tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

void ExpectNear(const Mtx44& a, const Mtx44& b, float tolerance = Tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = Tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// An affine matrix that scales unevenly, rotates and translates: its axes stay
// perpendicular.
Mtx44 SomeTransform()
{
    Mtx44 m = Mtx44::TranslateScale(Vec3(4, -2, 7), Vec3(2, 0.5f, 3));
    // The global turns multiply from the left, after the scale, which is why the columns keep
    // their lengths of 2, 0.5 and 3 and stay perpendicular.
    m.RotateGXThis(0.3f).RotateGZThis(-1.1f).TranslateThis(1, 2, 3);
    return m;
}

TEST(MatrixTest, DefaultIsZeroAndIdentityIsNeutral)
{
    EXPECT_EQ(Mtx33().Det(), 0.0f);
    for (float element : Mtx44().m)
        EXPECT_EQ(element, 0.0f);
    const Mtx44 m = SomeTransform();
    ExpectNear(Mtx44::Identity() * m, m, 0);
    ExpectNear(m * Mtx44::Identity(), m, 0);
    ExpectNear(Mtx33::Identity(), Mtx33::Zero().IdentityThis(), 0);
}

TEST(MatrixTest, RotationConventions)
{
    // Positive angles are right-handed: about z, x turns to y; about x, y turns to z; about y, z
    // turns to x. The four-argument `Rotate` takes an axis and an angle, the three-argument one a
    // vector whose direction is the axis and whose length is the angle.
    const float quarter = Hx::Pi / 2;
    const struct
    {
        Mtx33 rotation;
        Vec3 in, out;
    } cases[] = {
        {Mtx33::RotateZ(quarter), {1, 0, 0}, {0, 1, 0}},
        {Mtx33::RotateX(quarter), {0, 1, 0}, {0, 0, 1}},
        {Mtx33::RotateY(quarter), {0, 0, 1}, {1, 0, 0}},
        {Mtx33::Rotate(0, 0, 1, quarter), {1, 0, 0}, {0, 1, 0}},
        {Mtx33::Rotate(0, 0, quarter), {1, 0, 0}, {0, 1, 0}},
        {Mtx33::Rotate(quarter, 0, 0), {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        ExpectNear(c.rotation.MultVec(c.in), c.out);
        ExpectNear(Mtx44(c.rotation) * c.in, c.out);
    }

    // The axis-angle form agrees with the axis rotations it generalises.
    ExpectNear(Mtx33::Rotate(1, 0, 0, 0.4f), Mtx33::RotateX(0.4f));
    ExpectNear(Mtx44::Rotate(0, 1, 0, -1.2f), Mtx44::RotateY(-1.2f));
    // (1, 2, 2) has length 3, so it is normalized first; scaled by 0.9 below, its length is then
    // the angle itself.
    const Vec3 axis = Vec3(1, 2, 2).Normalize();
    const Mtx33 r = Mtx33::Rotate(axis.x, axis.y, axis.z, 0.9f);
    ExpectNear(r.MultVec(axis), axis);
    ExpectNear(Mtx33::Rotate(axis.x * 0.9f, axis.y * 0.9f, axis.z * 0.9f), r);
    EXPECT_NEAR(r.Det(), 1.0f, Tolerance);
}

TEST(MatrixTest, GlobalAndLocalRotationsDiffer)
{
    Mtx33 local = Mtx33::RotateX(0.5f);
    Mtx33 global = local;
    // L turns multiply from the right, about the object's own axes; G turns multiply from the
    // left, about the parent's. From identity the two agree, so only a matrix that is already
    // turned tells them apart.
    local.RotateLZThis(0.8f);
    global.RotateGZThis(0.8f);
    ExpectNear(local, Mtx33::RotateX(0.5f) * Mtx33::RotateZ(0.8f));
    ExpectNear(global, Mtx33::RotateZ(0.8f) * Mtx33::RotateX(0.5f));
    // The local turn keeps the object's own forward axis.
    ExpectNear(local.GetColumn(2), Mtx33::RotateX(0.5f).GetColumn(2));

    ExpectNear(Mtx33::Identity().RotateLZThis(0.3f), Mtx33::RotateZ(0.3f));
    ExpectNear(Mtx33::Identity().RotateGZThis(0.3f), Mtx33::RotateZ(0.3f));
    ExpectNear(Mtx44::Identity().RotateLXThis(0.3f), Mtx44::RotateX(0.3f));
    ExpectNear(Mtx44::Identity().RotateGYThis(0.3f), Mtx44::RotateY(0.3f));
    Mtx44 m = Mtx44::RotateX(0.2f);
    // Without L or G in its name, `RotateThis` acts as a global turn.
    ExpectNear(m.RotateThis(0, 0, 1, 0.6f), Mtx44::RotateZ(0.6f) * Mtx44::RotateX(0.2f));
}

TEST(MatrixTest, PointsMoveAndDirectionsDoNot)
{
    const Mtx44 m = Mtx44::Translate(10, 20, 30) * Mtx44::RotateZ(Hx::Pi / 2);
    // The rotation comes first: (1, 0, 0) turns to (0, 1, 0), then moves to (10, 21, 30).
    ExpectNear(m * Vec3(1, 0, 0), Vec3(10, 21, 30));
    // On a 4x4, `/` with a vector is no division: it applies the upper 3x3 alone, as `MultVecSR`
    // does, so directions ignore the translation.
    ExpectNear(m / Vec3(1, 0, 0), Vec3(0, 1, 0));
    ExpectNear(m.MultVecSR(Vec3(1, 0, 0)), Vec3(0, 1, 0));
    const Vec4 h = m * Vec4(1, 0, 0, 1);
    EXPECT_NEAR(h.y, 21, Tolerance);
    EXPECT_EQ(h.w, 1.0f);
    const Mtx33 r = Mtx33::RotateZ(Hx::Pi / 2);
    // A 3x3 has no translation to leave out, so `/` and `*` agree here.
    ExpectNear(r / Vec3(1, 0, 0), r * Vec3(1, 0, 0));
    const Vec4 w = r * Vec4(1, 0, 0, 7);
    // The 3x3 product passes w through untouched.
    EXPECT_EQ(w.w, 7.0f);
    // For a pure rotation the transpose is the inverse, so y goes back to x.
    ExpectNear(r.TransposeMultVec(Vec3(0, 1, 0)), Vec3(1, 0, 0));
}

TEST(MatrixTest, LookAt)
{
    const Mtx44 view = Mtx44::LookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 1, 0));
    // From (0, 0, 5) toward the origin the camera already looks down -z, so no turn is needed and
    // only the shift of -5 in z remains.
    const Mtx44 expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1);
    ExpectNear(view, expected, 0);
    ExpectNear(Mtx44::LookAt(0, 0, 5, 0, 0, 0, 0, 1, 0), expected, 0);

    // The two-vector form takes a forward direction and an up vector; forward here is +z, the
    // opposite of the view matrix's sense.
    ExpectNear(Mtx33::LookAt(Vec3(0, 0, 1), Vec3(0, 1, 0)), Mtx33::Identity(), 0);

    // The orientation's forward axis points at the target; the camera looks down its -z.
    const Vec3 eye(3, -4, 2);
    const Vec3 target(-1, 6, 0.5f);
    const Vec3 up(0, 0, 1);
    const Vec3 toward = (target - eye).Normalize();
    const Mtx33 orientation = Mtx33::LookAt(eye, target, up);
    ExpectNear(orientation.GetColumn(2), toward);
    // The side axis is level with respect to `up`, which means the orientation has no roll.
    EXPECT_NEAR(orientation.GetColumn(0).Dot(up), 0.0f, Tolerance);
    EXPECT_NEAR(orientation.Det(), 1.0f, Tolerance);
    const Mtx44 camera = Mtx44::LookAt(eye, target, up);
    // A view matrix puts the eye at the origin and the target straight ahead on -z. The offset
    // (-4, 10, -1.5) is about 10.87 long, so z comes out near -10.87, and the larger number gets a
    // wider tolerance.
    ExpectNear(camera * eye, Vec3(0, 0, 0));
    const Vec3 seen = camera * target;
    EXPECT_NEAR(seen.x, 0, Tolerance);
    EXPECT_NEAR(seen.y, 0, Tolerance);
    EXPECT_NEAR(seen.z, -(target - eye).Length(), 1e-4f);
}

TEST(MatrixTest, Inverses)
{
    const Mtx44 m = SomeTransform();
    ExpectNear(m * m.Inverse(), Mtx44::Identity());
    ExpectNear(m.Inverse() * m, Mtx44::Identity());
    // `InverseAffine` matches the full inverse here because the axes of `SomeTransform` are
    // perpendicular; uneven lengths do not disturb it.
    ExpectNear(m.InverseAffine(), m.Inverse());
    Mtx44 copy = m;
    ExpectNear(copy.InverseThis(), m.Inverse(), 0);

    // Turning about a local axis after an uneven scale shears the axes: only the full inverse
    // undoes that.
    const Mtx44 sheared = Mtx44(m).RotateLYThis(0.7f);
    ExpectNear(sheared * sheared.Inverse(), Mtx44::Identity());
    // Records the precondition of `InverseAffine`: with sheared axes its result differs visibly
    // from the true inverse, so it cannot replace `Inverse` in general.
    EXPECT_GT(std::fabs(sheared.InverseAffine().m[0] - sheared.Inverse().m[0]), 0.01f);

    // The bottom row is not 0, 0, 0, 1, so this exercises the inverse beyond affine matrices. The
    // determinant is -22, well away from singular.
    const Mtx44 general(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 2, 0, 0, 2, 1, 1);
    ExpectNear(general * general.Inverse(), Mtx44::Identity());
    EXPECT_NEAR(general.Det(), general.Transpose().Det(), Tolerance);

    const Mtx33 a(2, 1, 0, 0, 1, 4, 1, 0, 2);
    // Expansion along the first row: 2 * 2 - 1 * (0 - 4) + 0 = 8.
    EXPECT_FLOAT_EQ(a.Det(), 2 * 2 - 1 * (0 - 4) + 0);
    ExpectNear(a * a.Inverse(), Mtx33::Identity());

    // A singular matrix inverts to zeros, whichever form is used.
    const Mtx33 zeroRow(1, 2, 3, 0, 0, 0, 4, 5, 6);
    // A row of zeros makes the determinant exactly 0. The zero matrix is the result callers get
    // instead of infinities, so it is part of the contract.
    ExpectNear(zeroRow.Inverse(), Mtx33(), 0);
    Mtx33 inPlace = zeroRow;
    ExpectNear(inPlace.InverseThis(), Mtx33(), 0);
    const Mtx44 zeroRow44(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3);
    ExpectNear(zeroRow44.Inverse(), Mtx44(), 0);
    Mtx44 inPlace44 = zeroRow44;
    ExpectNear(inPlace44.InverseThis(), Mtx44(), 0);
}

TEST(MatrixTest, OrthogonalizeKeepsForward)
{
    // An orthonormal matrix stays as it is.
    const Mtx33 r = Mtx33::RotateX(0.3f) * Mtx33::RotateZ(1.0f);
    Mtx33 same = r;
    ExpectNear(same.OrthogonalizeThis(), r);

    // A skewed, scaled one becomes orthonormal and right-handed with forward unchanged in
    // direction.
    Mtx33 skewed(Vec3(2, 0.3f, 0.1f), Vec3(0.2f, 0.5f, -0.4f), Vec3(0.1f, 0.2f, 3));
    const Vec3 forward = skewed.GetColumn(2).Normalize();
    skewed.OrthogonalizeThis();
    ExpectNear(skewed.GetColumn(2), forward);
    // A matrix whose transpose times itself is the identity has unit, mutually perpendicular
    // columns.
    ExpectNear(skewed.TransposeMult(skewed), Mtx33::Identity());
    // y cross z giving +x rules out a mirrored, left-handed result, which the check above would
    // let through.
    ExpectNear(skewed.GetColumn(1).Cross(skewed.GetColumn(2)), skewed.GetColumn(0));

    Mtx44 m = SomeTransform();
    const Vec3 translation = m.GetColumnVec3(3);
    const Vec3 forward44 = m.GetColumnVec3(2).Normalize();
    m.OrthogonalizeThis();
    ExpectNear(m.GetColumnVec3(2), forward44);
    // Only the upper 3x3 may change; the translation is kept bit for bit in value.
    ExpectNear(m.GetColumnVec3(3), translation, 0);
    ExpectNear(Mtx33(m).TransposeMult(Mtx33(m)), Mtx33::Identity());

    // Scaling from the left stretches rows, so the columns lose both unit length and right angles.
    // `NormalizeThis` is only expected to restore the lengths.
    Mtx33 stretched = Mtx33::Scale(2, 3, 4) * r;
    stretched.NormalizeThis();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(stretched.GetColumn(i).Length(), 1.0f, Tolerance);
}

TEST(MatrixTest, ScaleAndTranslateActInTheParentFrame)
{
    Mtx44 m = Mtx44::RotateZ(0.4f);
    // A translation of 1 in x shows the side of the product: scaling from the left makes it 2,
    // while scaling from the right would leave it at 1.
    m.m[3] = 1;
    const Mtx44 original = m;
    ExpectNear(Mtx44(m).ScaleThis(2, 3, 4), Mtx44::Scale(2, 3, 4) * original);
    ExpectNear(Mtx44(m).TranslateThis(5, 6, 7), Mtx44::Translate(Vec3(5, 6, 7)) * original);
    ExpectNear(Mtx33::RotateY(1).ScaleThis(2, 3, 4), Mtx33::Scale(2, 3, 4) * Mtx33::RotateY(1));
    // Scale acts first, so the translation (1, 2, 3) is not scaled.
    ExpectNear(Mtx44::TranslateScale(Vec3(1, 2, 3), Vec3(4, 5, 6)),
               Mtx44::Translate(1, 2, 3) * Mtx44::Scale(Vec3(4, 5, 6)), 0);
}

TEST(MatrixTest, ProductsAndConstructors)
{
    const Mtx33 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const Mtx33 b = Mtx33::RotateY(0.7f) * Mtx33::Scale(1, 2, 3);
    ExpectNear(a.TransposeMult(b), a.Transpose() * b);
    ExpectNear(a.MultTranspose(b), a * b.Transpose());
    // `MultThis` multiplies from the right, unlike `ScaleThis` and `TranslateThis`, which multiply
    // from the left.
    ExpectNear(Mtx33(a).MultThis(b), a * b, 0);
    ExpectNear(a * 2.0f, a + a, 0);
    ExpectNear(a / 2.0f, a * 0.5f, 0);
    ExpectNear(a - a, Mtx33(), 0);
    ExpectNear(Mtx33(a).TransposeThis().TransposeThis(), a, 0);
    ExpectNear(Mtx33(-1, 2, -3, 4, -5, 6, -7, 8, -10).Abs(), a, 0);

    const Vec3 u(1, -2, 0.5f);
    const Vec3 v(3, 1, -4);
    // The matrix form of a cross product: both sides give (7.5, 5.5, 7).
    ExpectNear(Mtx33::CrossMtx(u) * v, u.Cross(v));
    ExpectNear(Mtx33().CrossMtxThis(u), Mtx33::CrossMtx(u), 0);

    // Vectors become columns; the 4x4 keeps the 3x3 in its upper left.
    const Mtx33 columns(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9));
    // Row 0, column 1 is the x of the second vector, which sits at index 1 of the row-by-row
    // storage.
    EXPECT_EQ(columns.RowCol(0, 1), 4.0f);
    ExpectNear(columns.GetRow(2), Vec3(3, 6, 9), 0);
    const Mtx44 embedded(columns, Vec3(10, 11, 12));
    EXPECT_EQ(embedded.RowCol(1, 3), 11.0f);
    EXPECT_EQ(embedded.m[15], 1.0f);
    ExpectNear(Mtx33(embedded), columns, 0);
    ExpectNear(Mtx33(embedded.m), columns, 0);
    ExpectNear(Mtx44(embedded.m), embedded, 0);
    const Mtx44 fromColumns(Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8), Vec4(9, 10, 11, 12), Vec4(13, 14, 15, 16));
    // The fourth component of the first vector lands in the bottom row, so the transpose reads 1
    // to 16 in storage order.
    EXPECT_EQ(fromColumns.RowCol(3, 0), 4.0f);
    ExpectNear(Mtx44(fromColumns).TransposeThis(),
               Mtx44(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), 0);
    Mtx44 set;
    // Scalars are given row by row, whereas the vector constructor fills columns; hence the
    // transpose in the comparison.
    set.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    ExpectNear(set, fromColumns.Transpose(), 0);
    ExpectNear(Mtx44(set).MultThis(2.0f), set * 2.0f, 0);
    ExpectNear(set - set + set, set, 0);
}

TEST(MatrixTest, CheckedAccessRejectsIndicesOutsideTheMatrix)
{
    Mtx44 m = Mtx44::Identity();
    float value = -1;
    Vec4 row;
    Vec3 column;
    EXPECT_TRUE(m.TryGetElement(15, value));
    EXPECT_EQ(value, 1.0f);
    // 16 is one past the last element; the checked calls report a bad index by returning false.
    EXPECT_FALSE(m.TryGetElement(16, value));
    EXPECT_FALSE(m.TrySetElement(-1, 3));
    EXPECT_TRUE(m.TrySetElement(3, 3));
    EXPECT_EQ(m.RowCol(0, 3), 3.0f);
    // Row and column are checked separately, each against 0 to 3.
    EXPECT_FALSE(m.TryRowCol(4, 0, value));
    EXPECT_FALSE(m.TryRowCol(0, -1, value));
    EXPECT_FALSE(m.TryGetRow(4, row));
    EXPECT_FALSE(m.TrySetRow(row, 4));
    EXPECT_FALSE(m.TryGetColumn(-1, row));
    EXPECT_FALSE(m.TrySetColumn(row, 7));
    EXPECT_FALSE(m.TryGetColumnVec3(4, column));
    EXPECT_TRUE(m.TryGetColumnVec3(3, column));
    // The 3 was written through element index 3 above, the x of the translation column.
    ExpectNear(column, Vec3(3, 0, 0), 0);
    EXPECT_TRUE(m.TrySetRow(Vec4(1, 2, 3, 4), 3));
    EXPECT_TRUE(m.TryGetRow(3, row));
    EXPECT_TRUE(row == Vec4(1, 2, 3, 4));

    Mtx33 r = Mtx33::Identity();
    EXPECT_FALSE(r.TryGetElement(9, value));
    EXPECT_FALSE(r.TrySetElement(9, 1));
    // Column 3 of row 0 would be flat index 3, which lies inside the nine elements but belongs to
    // row 1. A check of the flat index alone would miss it.
    EXPECT_FALSE(r.TryRowCol(0, 3, value));
    EXPECT_TRUE(r.TryRowCol(2, 2, value));
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(r.TryGetRow(3, column));
    EXPECT_FALSE(r.TrySetRow(column, -1));
    EXPECT_FALSE(r.TryGetColumn(3, column));
    EXPECT_FALSE(r.TrySetColumn(column, 3));
    EXPECT_TRUE(r.TrySetColumn(Vec3(7, 8, 9), 1));
    EXPECT_TRUE(r.TryGetColumn(1, column));
    ExpectNear(column, Vec3(7, 8, 9), 0);
}

TEST(MatrixTest, PrintForms)
{
    // The three prints go to standard output and are compared as one string, so the space before
    // each line end and the six decimals are part of the expected format.
    testing::internal::CaptureStdout();
    Mtx33::Identity().Print();
    Mtx44::Translate(1, 2, 3).Print();
    Mtx33::Scale(1, 2, 3).PrintXml("orientation");
    const std::string out = testing::internal::GetCapturedStdout();
    // The prefix shared by the nine XML values, one line for each element.
    const std::string f = "\t<Float value=\"";
    EXPECT_EQ(out, "1.000000 0.000000 0.000000 \n0.000000 1.000000 0.000000 \n0.000000 0.000000 1.000000 \n"
                   "1.000000 0.000000 0.000000 1.000000 \n0.000000 1.000000 0.000000 2.000000 \n"
                   "0.000000 0.000000 1.000000 3.000000 \n0.000000 0.000000 0.000000 1.000000 \n"
                   "<Matrix3x3 name=\"orientation\" >\n" +
                       f + "1.000000\" />\n" + f + "0.000000\" />\n" + f + "0.000000\" />\n" + f +
                       "0.000000\" />\n" + f + "2.000000\" />\n" + f + "0.000000\" />\n" + f +
                       "0.000000\" />\n" + f + "0.000000\" />\n" + f + "3.000000\" />\n</Matrix3x3>\n");
}

} // namespace
