#!/usr/bin/env bash
# Times each of this project's hot operations beside OpenCV (one thread, timed in memory) and
# libvips (one thread) in one sitting, everything pinned to one core, and prints the ratio per
# operation (this project's speed over the peer's: above 1 is faster). Operations are
# interleaved: ours, then OpenCV, then libvips, one operation after the other, so that the
# machine's drift touches all three alike.
#
#   bench/run-with-peers.sh                   every operation, 5 runs each
#   OPS='median|box' bench/run-with-peers.sh  only the operations matching the pattern
#   INSTALL=1 bench/run-with-peers.sh         installs python3-opencv and libvips-tools first
#
# Environment: CORE=1 the core, RUNS=5 timed runs (the median counts), BUILD=build-release
# the build folder (configured in Release when missing), WORK=/tmp/tessera-peers the image
# and the result table (results.tsv, results.md).
#
# This project's figures come from the Google Benchmark programs in bench/ (4096 x 4096 RGB,
# their own seeded content); the peers run on a 4096 x 4096 RGB image of gradients, discs and
# noise made here. libvips is timed as a command: its start-up, reading and writing are
# taken out as read + f (copy - read), f the output's size over the input's (as
# /work/shared/bench/peers.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
CORE=${CORE:-1}
RUNS=${RUNS:-5}
BUILD=${BUILD:-build-release}
WORK=${WORK:-/tmp/tessera-peers}
OPS=${OPS:-.}
if [[ "${INSTALL:-0}" == 1 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        python3-opencv libvips-tools
fi
/usr/bin/python3 -c 'import cv2' 2>/dev/null || { echo "python3-opencv is missing (INSTALL=1)" >&2; exit 2; }
command -v vips >/dev/null || echo "libvips-tools is missing: its column stays empty" >&2
if [[ ! -x $BUILD/bench/bench_effects_instance ]]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$BUILD" -j8 bench_effects_instance bench_effects_kernels bench_bitmaps bench_transfer >/dev/null
mkdir -p "$WORK"
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 VIPS_CONCURRENCY=1
exec taskset -c "$CORE" /usr/bin/python3 - "$BUILD/bench" "$WORK" "$RUNS" "$OPS" <<'PYTHON'
import json, math, os, re, statistics, subprocess, sys, time
import numpy as np, cv2

bench, work, runs, pattern = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
cv2.setNumThreads(1)
side = 4096
mpix = side * side / 1e6

# The peers' picture: gradients, a texture, flat discs and noise, from a fixed seed.
rng = np.random.default_rng(1)
yy, xx = np.mgrid[0:side, 0:side].astype(np.float32)
img = np.stack([xx * 255 / (side - 1), yy * 255 / (side - 1),
                128 + 90 * np.sin(xx * 0.013) * np.cos(yy * 0.017)], 2)
for _ in range(40):
    cx, cy, r = rng.integers(0, side, 2).tolist() + [int(side / 100 + rng.integers(0, side // 8))]
    mask = (xx - cx) ** 2 + (yy - cy) ** 2 < r * r
    img[mask] = rng.integers(0, 256, 3)
img = np.clip(img + rng.integers(-24, 25, img.shape), 0, 255).astype(np.uint8)
ppm, vin = os.path.join(work, "in.ppm"), os.path.join(work, "in.v")
cv2.imwrite(ppm, img)
vips = subprocess.run(["sh", "-c", "command -v vips"], capture_output=True).returncode == 0
out = "/dev/shm/tessera-peers-out.v" if os.access("/dev/shm", os.W_OK) else os.path.join(work, "out.v")
for name, text in {"sharpen.mat": "3 3 1 0\n0 -1 0\n-1 5 -1\n0 -1 0\n",
                   "emboss.mat": "3 3 1 128\n-2 -1 0\n-1 1 1\n0 1 2\n",
                   "box3.mat": "3 1 3 0\n1 1 1\n", "box5.mat": "5 1 5 0\n1 1 1 1 1\n",
                   "binomial.mat": "3 1 4 0\n1 2 1\n"}.items():
    open(os.path.join(work, name), "w").write(text)
if vips:
    subprocess.run(["vips", "copy", ppm, vin], check=True)

def ours(program, name):
    r = subprocess.run([os.path.join(bench, program), "--benchmark_filter=^" + re.escape(name) + "$",
                        "--benchmark_repetitions=%d" % runs, "--benchmark_format=json"],
                       capture_output=True, text=True, check=True)
    times = [b["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1}[b["time_unit"]]
             for b in json.loads(r.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    return mpix / statistics.median(times)

def timed(fn):
    fn()
    ts = []
    for _ in range(runs):
        t0 = time.perf_counter(); fn(); ts.append(time.perf_counter() - t0)
    return statistics.median(ts)

def opencv(fn):
    return mpix / timed(fn)

def command(args):
    return timed(lambda: subprocess.run(["vips", "--vips-concurrency=1"] + args, check=True,
                                        stdout=subprocess.DEVNULL))

io = {}
def libvips(args, f=1.0):
    if not vips or args is None:
        return None
    if not io:
        io["read"] = command(["getpoint", vin, "0", "0"])
        io["copy"] = command(["copy", vin, out])
    t = command(args) - (io["read"] + f * (io["copy"] - io["read"]))
    return mpix / t if t > 0 else None

def mat(name):
    return os.path.join(work, name)

s = side
quad = np.float32([[0.1 * s, 0.05 * s], [0.9 * s, 0], [0, s], [s, 0.95 * s]])
corners = np.float32([[0, 0], [s, 0], [0, s], [s, s]])
warp = cv2.getPerspectiveTransform(corners, quad)
gamma = np.array([round(255 * (i / 255) ** (1 / 1.8)) for i in range(256)], np.uint8)
hls_lut = np.stack([np.arange(256), np.arange(256), np.clip(np.arange(256) * 1.3, 0, 255)],
                   1).astype(np.uint8).reshape(1, 256, 3)
k_sharp = np.array([[0, -1, 0], [-1, 5, -1], [0, -1, 0]], np.float32)
k_emb = np.array([[-2, -1, 0], [-1, 1, 1], [0, 1, 2]], np.float32)
ones3, ones5 = np.ones((3, 3), np.uint8), np.ones((5, 5), np.uint8)
def modulate():
    hls = cv2.cvtColor(img, cv2.COLOR_BGR2HLS)
    return cv2.cvtColor(cv2.LUT(hls, hls_lut), cv2.COLOR_HLS2BGR)

I, K, B, T = "bench_effects_instance", "bench_effects_kernels", "bench_bitmaps", "bench_transfer"
# operation, (program, benchmark), OpenCV, libvips (arguments, output size), target ratio to OpenCV
table = [
    ("median-3x3", (I, "BM_WindowMedian/1"), lambda: cv2.medianBlur(img, 3), (["rank", vin, out, "3", "3", "4"], 1), 1.0),
    ("median-5x5", (I, "BM_WindowMedian/2"), lambda: cv2.medianBlur(img, 5), (["rank", vin, out, "5", "5", "12"], 1), 1.0),
    ("min-3x3", (I, "BM_WindowMinimum/1"), lambda: cv2.erode(img, ones3), (["rank", vin, out, "3", "3", "0"], 1), 1.0),
    ("max-3x3", (I, "BM_WindowMaximum/1"), lambda: cv2.dilate(img, ones3), (["rank", vin, out, "3", "3", "8"], 1), 1.0),
    ("min-5x5", (I, "BM_WindowMinimum/2"), lambda: cv2.erode(img, ones5), (["rank", vin, out, "5", "5", "0"], 1), 1.0),
    ("max-5x5", (I, "BM_WindowMaximum/2"), lambda: cv2.dilate(img, ones5), (["rank", vin, out, "5", "5", "24"], 1), 1.0),
    ("box-3x3", (I, "BM_WindowMean/1"), lambda: cv2.blur(img, (3, 3)), (["convsep", vin, out, mat("box3.mat"), "--precision", "integer"], 1), 1.0),
    ("box-5x5", (I, "BM_WindowMean/2"), lambda: cv2.blur(img, (5, 5)), (["convsep", vin, out, mat("box5.mat"), "--precision", "integer"], 1), 1.0),
    ("sharpen-3x3", (I, "BM_Convolution3x3Default"), lambda: cv2.filter2D(img, -1, k_sharp), (["conv", vin, out, mat("sharpen.mat"), "--precision", "integer"], 1), 1.0),
    ("emboss-3x3", (I, "BM_Relief3x3"), lambda: cv2.filter2D(img, -1, k_emb, delta=128), (["conv", vin, out, mat("emboss.mat"), "--precision", "integer"], 1), 1.0),
    ("soft-blur-3x3", (I, "BM_Convolution3x3Binomial"), lambda: cv2.GaussianBlur(img, (3, 3), 0), (["convsep", vin, out, mat("binomial.mat"), "--precision", "integer"], 1), 1.0),
    ("gauss-s2", (K, "BM_GaussianBlur/4"), lambda: cv2.GaussianBlur(img, (9, 9), 2), (["gaussblur", vin, out, "2"], 1), 1.0),
    ("gauss-s10", (K, "BM_GaussianBlur/20"), lambda: cv2.GaussianBlur(img, (41, 41), 10), (["gaussblur", vin, out, "10"], 1), 1.0),
    ("rgb-to-grey", (B, "BM_ConvertRgbTo/5"), lambda: cv2.cvtColor(img, cv2.COLOR_BGR2GRAY), (["colourspace", vin, out, "b-w"], 1 / 3), 1.0),
    ("invert", (I, "BM_ToneTableInvert"), lambda: cv2.bitwise_not(img), (["invert", vin, out], 1), 1.0),
    ("gamma-table", (I, "BM_ToneTableGamma"), lambda: cv2.LUT(img, gamma), (["gamma", vin, out, "--exponent", "1.8"], 1), 1.0),
    ("hue-saturation", (K, "BM_HueSaturationLightness"), modulate, (None, 1), 1.0),
    ("halve-nearest", (T, "BM_NearestHalf"), lambda: cv2.resize(img, (s // 2, s // 2), interpolation=cv2.INTER_NEAREST), (["resize", vin, out, "0.5", "--kernel", "nearest"], 0.25), 1.0),
    ("halve-smooth", (T, "BM_SmoothHalf"), lambda: cv2.resize(img, (s // 2, s // 2), interpolation=cv2.INTER_LINEAR), (["resize", vin, out, "0.5", "--kernel", "linear"], 0.25), 1.0),
    ("perspective", (K, "BM_PerspectiveWarp"), lambda: cv2.warpPerspective(img, warp, (s, s), flags=cv2.INTER_LINEAR), (None, 1), 1.0),
]

def fmt(v, digits=1):
    return "—" if v is None else ("%.*f" % (digits, v))

rows = []
print("%-15s %10s %10s %10s %9s %9s" % ("operation", "ours", "OpenCV", "libvips", "/OpenCV", "/libvips"))
print("%-15s %10s %10s %10s" % ("", "MPix/s", "MPix/s", "MPix/s"))
for name, (program, benchmark), cv, (vargs, f), target in table:
    if not re.search(pattern, name):
        continue
    a = ours(program, benchmark)
    c = opencv(cv)
    v = libvips(vargs, f)
    rc, rv = a / c, (a / v if v else None)
    rows.append((name, a, c, v, rc, rv, target))
    mark = "" if rc >= target else "  below"
    print("%-15s %10.1f %10.1f %10s %9.2f %9s%s" % (name, a, c, fmt(v), rc, fmt(rv, 2), mark), flush=True)
with open(os.path.join(work, "results.tsv"), "w") as t:
    t.write("operation\tours\topencv\tlibvips\tratio_opencv\tratio_libvips\n")
    for r in rows:
        t.write("\t".join([r[0]] + [fmt(x, 3) for x in r[1:6]]) + "\n")
with open(os.path.join(work, "results.md"), "w") as m:
    m.write("| operation | ours MPix/s | OpenCV | libvips | ours / OpenCV | ours / libvips |\n|---|---|---|---|---|---|\n")
    for r in rows:
        m.write("| %s | %s | %s | %s | %s | %s |\n" % (r[0], fmt(r[1]), fmt(r[2]), fmt(r[3]), fmt(r[4], 2), fmt(r[5], 2)))
print("table: %s/results.md" % work)
PYTHON
