// Our vector, matrix and quaternion operations side by side with GLM's (default build, no
// forced intrinsics), on the same data in the same run. After the usual table it prints
// the time of each of ours divided by GLM's.
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"

#include "PeerRatioReporter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Length of each input and output vector, and the operations in one iteration. Two-operand rows
// pair i with (i + 1) % Count, so element 1023 wraps to 0 instead of reading past the end.
constexpr int Count = 1024;

// The same numbers for both libraries: affine matrices (so every one inverts), vectors and
// unit quaternions, all drawn once from a fixed seed.
struct Data
{
    // The containers run in parallel: index i holds the same value in the Hx and the GLM vector.
    std::vector<Hx::Mtx44> mtx;
    std::vector<glm::mat4> mat;
    std::vector<Hx::Vec3> vec;
    std::vector<glm::vec3> gvec;
    std::vector<Hx::Quat> quat;
    std::vector<glm::quat> gquat;

    Data()
    {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int i = 0; i < Count; ++i)
        {
            Hx::Mtx44 m = Hx::Mtx44::Translate(u(random) * 10, u(random) * 10, u(random) * 10);
            // No scale factor is zero (their product is 1.5), which keeps the matrix invertible.
            m.RotateLXThis(u(random) * 3).RotateLZThis(u(random) * 3).ScaleThis(1.5f, 0.5f, 2.0f);
            mtx.push_back(m);
            glm::mat4 g;
            // Copied by element because GLM indexes the column first: row 0, column 3 lands in
            // g[3][0].
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    g[c][r] = m.RowCol(r, c);
            mat.push_back(g);

            // u * 5 + 6 keeps z between 1 and 11, so no vector has zero length and normalising is
            // defined. GLM's copy is read from v, since drawing again would give other numbers.
            const Hx::Vec3 v(u(random) * 5, u(random) * 5, u(random) * 5 + 6);
            vec.push_back(v);
            gvec.emplace_back(v.x, v.y, v.z);

            // The axis has z = 1 before it is normalised, so it can't be zero.
            Hx::Quat q =
                Hx::Quat::FromAxisAngle(u(random) * 3, Hx::Vec3(u(random), u(random), 1).Normalize());
            quat.push_back(q);
            // glm::quat's constructor takes w first.
            gquat.emplace_back(q.w, q.x, q.y, q.z);
        }
    }
};

// Built on the first call and shared afterwards. Each benchmark calls it before its timed loop, so
// making the data isn't measured.
const Data& Inputs()
{
    static const Data data;
    return data;
}

// Exposes the buffer's address and then clobbers memory, so the compiler must treat the results as
// read; otherwise it could drop the stores and the work behind them. Called once per batch, which
// spreads its cost over 1024 operations.
template <typename T> void Keep(std::vector<T>& out)
{
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

void Hexmoor_Mtx44Mult(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<Hx::Mtx44> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = d.mtx[i] * d.mtx[(i + 1) % Count];
        Keep(out);
    }
    // One iteration is a whole batch, so the time column covers 1024 products while the items rate
    // counts single ones.
    state.SetItemsProcessed(state.iterations() * Count);
}

void Glm_Mtx44Mult(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<glm::mat4> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = d.mat[i] * d.mat[(i + 1) % Count];
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Hexmoor_Mtx44Inverse(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<Hx::Mtx44> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = d.mtx[i].Inverse();
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Glm_Mtx44Inverse(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<glm::mat4> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = glm::inverse(d.mat[i]);
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Hexmoor_Vec3Normalize(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<Hx::Vec3> out(Count);
    for (auto _ : state)
    {
        // The inputs are const, so each iteration starts from the same unnormalised vectors, not
        // from the unit vectors of the pass before.
        for (int i = 0; i < Count; ++i)
            out[i] = d.vec[i].Normalize();
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Glm_Vec3Normalize(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<glm::vec3> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = glm::normalize(d.gvec[i]);
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Hexmoor_Vec3Cross(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<Hx::Vec3> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = d.vec[i].Cross(d.vec[(i + 1) % Count]);
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Glm_Vec3Cross(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<glm::vec3> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = glm::cross(d.gvec[i], d.gvec[(i + 1) % Count]);
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

void Hexmoor_QuatSlerp(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<Hx::Quat> out(Count);
    for (auto _ : state)
    {
        for (int i = 0; i < Count; ++i)
            out[i] = Hx::Quat::Slerp(d.quat[i], d.quat[(i + 1) % Count], 0.3f);
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

// glm::mix is GLM's slerp without the shortest-arc flip, the same blend as ours.
void Glm_QuatSlerp(benchmark::State& state)
{
    const Data& d = Inputs();
    std::vector<glm::quat> out(Count);
    for (auto _ : state)
    {
        // glm::mix(x, y, a) gives x at a = 0 and y at a = 1, so this lies three tenths of the way
        // from quaternion i + 1 to quaternion i. The operands are in the reverse order of the
        // Hexmoor call.
        for (int i = 0; i < Count; ++i)
            out[i] = glm::mix(d.gquat[(i + 1) % Count], d.gquat[i], 0.3f);
        Keep(out);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

// Registered in pairs, so by default the two rows of an operation run one after the other.
BENCHMARK(Hexmoor_Mtx44Mult);
BENCHMARK(Glm_Mtx44Mult);
BENCHMARK(Hexmoor_Mtx44Inverse);
BENCHMARK(Glm_Mtx44Inverse);
BENCHMARK(Hexmoor_Vec3Normalize);
BENCHMARK(Glm_Vec3Normalize);
BENCHMARK(Hexmoor_Vec3Cross);
BENCHMARK(Glm_Vec3Cross);
BENCHMARK(Hexmoor_QuatSlerp);
BENCHMARK(Glm_QuatSlerp);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
