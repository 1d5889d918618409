// Full redraws of a 1024 x 768 vector preview of a map with N and with 2N
// features spread over the same area (time 2N / N: 2.00 when linear), and a
// pan redraw (scroll 40 logical pixels, paint) against a forced full redraw
// of the same view (the pan rebuilds the back buffer, so about 1.00).
// Prints "RESULT <key> <value>" lines for scripts/bench.sh. Goals: 2N / N at
// most 2.2, pan / full at most 1.1.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>

#include "missionedit/MissionPreviewData.h"
#include "tests/views/PreviewHarness.h"
#include "tests/views/VectorRecordBuilder.h"
#include "views/preview/VectorPreview.h"

using testrecords::Feature;
using testrecords::Symbol;
using testrecords::VectorRecord;
using testrecords::Vertex;

namespace {

constexpr int Rounds = 3;
constexpr int Runs = 10;

// Processor time of this thread, in seconds.
double ThreadSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto value = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(value(kernel) + value(user)) * 1e-7;
}

// Features of all four drawn kinds at random places in the map's box.
VectorRecord Map(int features, unsigned seed)
{
    VectorRecord map;
    map.north = 0.03;
    map.south = -0.03;
    map.east = 0.04;
    map.west = -0.04;
    map.points = {Symbol{"MARK", {0x83, 4, 2, uint16_t((3 << 12) | (3 << 9) | (3 << 6) | (3 << 3)),
                                  uint16_t((3 << 12) | (5 << 9) | (5 << 6) | (5 << 3))},
                         1000}};
    map.lines = {Symbol{"ROAD", {0x80, 6, 2, 0xF500, 0xA000}, 1000}};
    map.areas = {Symbol{"WOOD", {0x80, 2, 2, 0x9000, 0x6000}, 1000}};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lat(-0.028, 0.028), lon(-0.038, 0.038), step(-0.002, 0.002);
    for (int i = 0; i < features; ++i)
    {
        const double a = lat(random), b = lon(random);
        switch (i % 4)
        {
        case 0:
            map.features.push_back(Feature{0, 0, {{Vertex{a, b, 0, 0}}}, ""});
            break;
        case 1:
        {
            std::vector<Vertex> line;
            double la = a, lo = b;
            for (int k = 0; k < 12; ++k)
            {
                line.push_back(Vertex{la, lo, 0, k % 3});
                la += step(random);
                lo += step(random);
            }
            map.features.push_back(Feature{2, 0, {line}, ""});
            break;
        }
        case 2:
        {
            std::vector<Vertex> fan = {Vertex{a, b, 1, 0}};
            for (int k = 0; k < 6; ++k)
                fan.push_back(Vertex{a + 0.001 * std::cos(k), b + 0.0015 * std::sin(k), k == 0 ? 2 : 3, 0});
            map.features.push_back(Feature{4, 0, {fan}, ""});
            break;
        }
        default:
        {
            std::vector<Vertex> points;
            for (int k = 0; k < 5; ++k)
                points.push_back(Vertex{a + step(random), b + step(random), 0, 0});
            map.features.push_back(Feature{6, 0, {points}, ""});
            break;
        }
        }
    }
    return map;
}

struct Bench
{
    TessarySet mapSet;
    MissionDatabase database;
    std::unique_ptr<Harness> harness;
    std::unique_ptr<VectorPreview> preview;

    explicit Bench(int features)
    {
        mapSet.InsertObject(Map(features, 7).Build(), -1);
        harness.reset(new Harness(&mapSet, &database, 1100, 900));
        preview.reset(new VectorPreview(&mapSet));
        RECT rect = {0, 0, 1024, 768};
        AdjustWindowRectEx(&rect, WS_CHILD | WS_VSCROLL | WS_HSCROLL, FALSE, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE);
        rect.right += GetSystemMetrics(SM_CXVSCROLL);
        rect.bottom += GetSystemMetrics(SM_CYHSCROLL);
        OffsetRect(&rect, -rect.left, -rect.top);
        preview->Create(harness->window, rect, 154);
        preview->ShowWindow(SW_SHOW);
        preview->ShowMaps({0});
        FullRedraw();
    }
    ~Bench()
    {
        preview.reset();
        harness.reset();
    }
    void FullRedraw() { preview->ForceInvalidate(); }
    void Pan(int dx)
    {
        const POINT at = preview->GetScrollPosition();
        preview->ScrollTo(at.x + dx, at.y);
    }
};

}  // namespace

int main()
{
    Bench n(6000), twice(12000);
    const SIZE view = n.preview->GetViewSize();
    // The runs take turns, each run on N after one on 2N (which leaves the
    // caches alike for the pan and the forced redraw), and each is timed by
    // the processor time of this thread (to which other programs on the
    // machine add nothing): best of several rounds of several runs.
    double full[2] = {1e9, 1e9}, pan = 1e9;
    for (int round = 0; round < Rounds; ++round)
    {
        double time[3] = {};
        for (int run = 0; run < Runs; ++run)
        {
            double start = ThreadSeconds();
            twice.FullRedraw();
            time[1] += ThreadSeconds() - start;
            start = ThreadSeconds();
            n.Pan(run % 2 == 0 ? 40 : -40);
            time[2] += ThreadSeconds() - start;
            start = ThreadSeconds();
            twice.FullRedraw();
            time[1] += ThreadSeconds() - start;
            start = ThreadSeconds();
            n.FullRedraw();
            time[0] += ThreadSeconds() - start;
        }
        full[0] = std::min(full[0], time[0] / Runs);
        full[1] = std::min(full[1], time[1] / (2 * Runs));
        pan = std::min(pan, time[2] / Runs);
    }
    const double forced = full[0];
    std::printf("view %ld x %ld logical pixels\n", view.cx, view.cy);
    std::printf("full redraw: N %.4f s, 2N %.4f s, time 2N / N %.2f (goal at most 2.2)\n", full[0], full[1],
                full[1] / full[0]);
    std::printf("pan redraw %.4f s against a forced full redraw %.4f s: %.2f (goal at most 1.1)\n", pan, forced,
                pan / forced);
    std::printf("RESULT vector_redraw_time_ratio_2n_n %.2f\n", full[1] / full[0]);
    std::printf("RESULT vector_pan_to_redraw_ratio %.2f\n", pan / forced);
    MissionPreviewData::DestroyInstance();
    return 0;
}
