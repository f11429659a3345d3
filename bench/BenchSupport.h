// Shared set-up of the benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/GCellArray.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/foundation/cppstring.h"

class GColumn;
class GDataSet;
class GDataWorld;
class GMBLBrain;
class GMBLCollectHandler;
class GMBLSensor;
class GMBLSource;
class GDocument;
class GPage;
class GPortRef;
class GUSBBulkPipeDevice;
class LXPage;
class ScriptedSource;

// The application object (number texts and the tag table need it), made once,
// over the build's runnable folder and with preferences in a folder of its own.
void EnsureBenchAppBrain();

// The application object with the device sources' classes registered and a
// main-window object that counts interface windows instead of making them;
// its coordinator.
GMBLBrain* StartHeadlessDeviceBench();
// A sleep hook that adds the main thread's sleeps to `slept`; the main
// thread sleeps them too when `mainSleeps`, the other threads always do.
void CountMainThreadSleeps(std::atomic<int64_t>* slept, bool mainSleeps);

// Starts the toolkit once; false without a display.
bool StartBenchToolkit();
// The same with the main window that modal views need, kept to the end.
bool StartBenchToolkitWithMainWindow();

// The page shown in the shown main window on a canvas of about that many
// pixels (it gets one when it has none), the toolkit's events handled until
// the canvas has its size; the canvas, or nullptr without a display.
LXPage* ShowBenchPageCanvas(GPage* page, int width, int height);

// The active page; when a document benchmark left the document without
// pages, its first page made again.  Null only without a document.
GPage* BenchActivePage();

// The application object made, its active page and its data world emptied;
// the page, and the data world through `world`.
GPage* EmptyBenchPage(GDataWorld** world);
// The same, and the page without the canvas an earlier benchmark may have
// shown it on (ShowBenchPageCanvas gives it one again), nothing pending to
// be drawn: no toolkit draws while a memory benchmark runs, so a canvas
// would keep every area its ticks invalidate.
GPage* EmptyBenchPageWithoutCanvas(GDataWorld** world);

// Seconds of the steady clock since the start.
double BenchSecondsSince(std::chrono::steady_clock::time_point start);
// Processor seconds the calling thread has used.
double BenchThreadCpuSeconds();
// The processor time of every thread of the process.
double BenchProcessCpuSeconds();
// Rows first..last of the column announced as appended (message 95), as a
// collection announces them.
void AnnounceBenchAppendedRows(GColumn* column, uint32_t first, uint32_t last);

// The summed times of the timed runs of a benchmark of a program's run
// beside a reference doing the same.
struct BenchRunTotals
{
    double runSeconds = 0.0;
    double runCpuSeconds = 0.0;
    // The part of the runs that their passes took (the rest is the tick).
    double passSeconds = 0.0;
    double referenceSeconds = 0.0;
    int64_t runs = 0;
    // Each timed run's processor time over its reference's, the two timed
    // a moment apart on the same thread.
    std::vector<double> cpuRatios;

    double Ratio() const { return referenceSeconds > 0.0 ? runSeconds / referenceSeconds : 0.0; }
    // The median of cpuRatios: the machine's swings between runs leave it alone.
    double MedianCpuRatio() const;
    double PerRunMicroseconds(double seconds) const { return runs > 0 ? seconds * 1e6 / double(runs) : 0.0; }
    double PerRunMilliseconds(double seconds) const { return 1e-3 * PerRunMicroseconds(seconds); }
    // run_us, run_cpu_us, passes_us, tick_us, append_us, ratio and, with a
    // goal above 0, goal_ratio.
    void SetCounters(benchmark::State& state, double goalRatio = 0.0) const;
};

// The steps of one run of each side; an error text (empty: none) ends the
// benchmark.
struct BenchRunBesideReference
{
    // Untimed.
    std::function<std::string()> prepare;
    // Timed: the program's run, whether it completed; the seconds its passes
    // took.
    std::function<bool(double* passSeconds)> run;
    // Untimed: the run's result checked and kept, the columns emptied.
    std::function<std::string(bool completed)> keep;
    // Timed: the reference.
    std::function<void()> reference;
    // Untimed: the reference's result against the kept one.
    std::function<std::string()> compare;
};

// Each state iteration: one untimed run of each side, then `runs` timed ones
// added to the totals.  False after an error (the benchmark skipped with it).
bool TimeRunsBesideReference(benchmark::State& state, int runs, const BenchRunBesideReference& steps,
                             BenchRunTotals* totals);

// The median of the values (the upper one of an even count), 0 for none: a
// few iterations disturbed by the machine leave it alone.
double BenchMedian(std::vector<double> values);

// Two sides of one work, the program's and a plain reference, timed by
// turns: each turn runs the program's side, then the reference, a moment
// apart, each by the calling thread's processor time, so that both meet the
// same moments of the machine.  The figure is the median of the turns'
// ratios.
class BenchSidesByTurns
{
public:
    // Both sides once, untimed and not kept (the first run of a process
    // pays one-time costs); false when a side failed.
    bool Warm(const std::function<bool()>& program, const std::function<bool()>& reference);
    // One timed turn, the program's time as the state iteration's (manual
    // time); false when a side failed.
    bool Turn(benchmark::State& state, const std::function<bool()>& program, const std::function<bool()>& reference);
    double MedianRatio() const;
    double ProgramMedian() const { return BenchMedian(fProgram); }
    double ReferenceMedian() const { return BenchMedian(fReference); }
    size_t Turns() const { return fProgram.size(); }
    // Each timed turn's seconds of the program's side.
    const std::vector<double>& ProgramTimes() const { return fProgram; }

private:
    std::vector<double> fProgram;
    std::vector<double> fReference;
};

// The processor time of a tick benchmark: `warm` untimed ticks, then one
// tick a state iteration, its processor seconds as the iteration's time.  A
// tick gives its seconds, or a negative number when it did not add its rows
// (the benchmark then ends with that error and this answers false).  Gives
// the mean and the median tick (a few disturbed ticks leave the median alone).
// afterWarm, when given, runs once the warm ticks are done.
bool TimeBenchTicks(benchmark::State& state, int warm, const std::function<double()>& tick, double* mean,
                    double* median, const std::function<void()>& afterWarm = nullptr);
// The counters of a collect handler's run at its device's top rate:
// points_per_s (cells stored per second of processor time),
// top_rate_points_per_s (the cells a row times the rows a second of the top
// period), cpu_share (the processor seconds over the run's length at the
// top rate) and, with a goal above 0, goal_cpu_share, the share checked
// against it.  Gives the share.
double ReportBenchRunShare(benchmark::State& state, const char* run, double points, double cpuSeconds,
                           double pointsPerRow, double topPeriod, double simulatedSeconds, double goalShare);
// "Flat in N": a figure at N within this factor of that at the smallest N.
constexpr double kBenchFlatGoal = 1.5;
// The rows of the base case of a tick benchmark's flat-in-N check.
constexpr int64_t kBenchTickBaseRows = 1000;

// A run's columns at two sizes, by turns: their N rows, and cut to their
// last `baseRows` rows (every column loses the same first rows, so rows
// that lag stay in line).  Each size keeps the rows added to it while it
// was in use.  A change of size copies the cells once, untimed; the
// columns' statistics start over then.
class BenchRowsByTurns
{
public:
    BenchRowsByTurns(std::vector<GColumn*> columns, uint32_t baseRows);
    BenchRowsByTurns(const BenchRowsByTurns&) = delete;
    BenchRowsByTurns& operator=(const BenchRowsByTurns&) = delete;
    // The columns take the base's rows (true) or the N rows (false).
    void UseBase(bool base);
    bool AtBase() const { return fAtBase; }

private:
    std::vector<GColumn*> fColumns;
    // The cells of the size not in use.
    std::vector<GCellArray> fAway;
    bool fAtBase = false;
};
// The median, over turns of `turn` figures each (figures[k] and base[k] of
// the same turn), of the turn's median figure over its median base.
double BenchMedianTurnRatio(const std::vector<double>& figures, const std::vector<double>& base, size_t turn);

// A run's coordinator ticks, as a tick benchmark times them.
struct BenchTickRun
{
    // Every column a tick adds its rows to, each the same count of rows; the
    // first column's cells are the run's rows.
    std::vector<GColumn*> columns;
    // Columns cut and given back with them whose rows may lag (a run's
    // calculated columns).
    std::vector<GColumn*> others;
    // Untimed, before each tick: the worker's side.
    std::function<void()> pass;
    // Timed: the main thread's tick.
    std::function<void()> tick;
    // Whether the rows a tick adds stay (a run's calculated columns would
    // start over when rows go); else they go again, untimed, so that every
    // tick meets the same rows.
    bool keepRows = false;
    // Untimed ticks first, and after each change of the columns' rows.
    int warm = 200;
    int warmAfterTurn = 10;
    // The ticks of a turn, at each size.
    int turnTicks = 200;
};

// What a tick benchmark measured at N rows and, when N is above the base,
// at kBenchTickBaseRows rows by turns with it; seconds of the main thread's
// processor time.  The yardstick is each tick's rows appended to plain
// columns with GColumn::AppendValue and announced, timed just after it.
struct BenchTickFigures
{
    int64_t rows = 0;
    double mean = 0.0;
    double median = 0.0;
    double yardstick = 0.0;
    // The median, over runs of turnTicks ticks, of the run's median tick
    // over its median yardstick.
    double overYardstick = 0.0;
    double rowsATick = 0.0;
    // The turns with the base (0: N is the base, no flatness to check).
    int turns = 0;
    double baseMedian = 0.0;
    double baseRowsATick = 0.0;
    // The median, over the turns, of the turn's median tick at N over its
    // median tick at the base.
    double flat = 0.0;
};

// Times the run's ticks at N rows (the columns cut to N unless their rows
// stay; each must hold that many), one a state iteration, its processor seconds the iteration's
// time.  When N is above the base, every turnTicks iterations the columns
// are cut to their last kBenchTickBaseRows rows for turnTicks ticks of
// their own, then given back their N rows: both sizes are ticked in the
// same moments of the machine.  A tick that adds no row, or not the same
// rows to every column, ends the benchmark with that error (false).
bool TimeBenchTicksByTurns(benchmark::State& state, int64_t n, const BenchTickRun& run, BenchTickFigures* figures);
// The figures of a tick benchmark: its counters (rows, cpu_share of its
// interval, median_tick_us, yardstick_us, rows a tick and, with a base,
// "ratio to 10^3") and one line naming the run.  Checked: the median tick
// over its yardstick within goalOverYardstick (when above 0) and, with a
// base, flatness (kBenchFlatGoal); a base that added other rows than N's
// ticks is an error.
void ReportBenchTicks(benchmark::State& state, const char* run, const BenchTickFigures& figures, double tickMs,
                      double goalOverYardstick);
// TimeBenchTicksByTurns over the run's columns at N rows, then
// ReportBenchTicks.
void TimeTicksAtRows(benchmark::State& state, int64_t n, const BenchTickRun& run, const char* name, double tickMs,
                     double goalOverYardstick);
// A new folder under /tmp whose name starts with the stem; ends in "/".
std::string MakeBenchFolder(const char* stem);

// The document of 1,000,000 number cells: 4 columns of 250,000.
constexpr uint32_t kBenchDocumentRows = 250000;
constexpr uint32_t kBenchDocumentColumns = 4;
// Empties the data world and fills it with the document's one data set.
void FillBenchDocument(GDataWorld* world);
// The application object's document (made when it has none).
GDocument* GetBenchDocument();
// Empties the document's data and reads the file back as an open does; true
// when it read cleanly and every cell came back.
bool OpenBenchDocument(GDocument* document, GDataWorld* world, const std::string& path);
// The file read into the document as an open reads it (its pages and data
// emptied first); true when it read cleanly.
bool ReadBenchDocumentFile(GDocument* document, const std::string& path);

// Reads a strings file written into the folder over the shipped ones that
// switches document compression on or off; gives its path (EndBenchDocument
// puts the shipped strings back).
std::string UseBenchFileCompression(const std::string& folder, bool compressed);

// The parsing floor of the stored numbers, the yardstick of the readers: the
// file's bytes (gzread when compressed, fread else) cut into lines, each line
// read with strtod (after a leading tag, when it starts with one).  Gives the
// numbers read; their sum goes to *sum.
size_t ReadNumberLinesFloor(const std::string& path, bool compressed, double* sum);
// The formatting floor, the yardstick of the writers: each value through
// std::to_chars (general, that many significant digits), between the prefix
// and the suffix, one a line, written with fwrite or with gzwrite at the
// level the program writes (1).  False when the file cannot be written.
bool WriteNumberLinesFloor(const std::vector<double>& values, int precision, const std::string& path,
                           bool compressed, const std::string& prefix = std::string(),
                           const std::string& suffix = std::string());
// Syncs a written file and its folder to the disk, as the program's save does
// (its file before the rename, the folder after it).  False when it cannot.
bool SyncFileAndFolderToDisk(const std::string& path);
// The significant digits of the numbers of a saved document.
int BenchDocumentPrecision();

// Ends a document benchmark: empties the data world, removes the files and
// the folder, and puts the shipped strings back.
void EndBenchDocument(GDataWorld* world, const std::string& folder, const std::vector<std::string>& files);

// The reference models as C functions: y at x for the parameters b and, when
// d is given, the partial derivatives.  Kirby2's rational function,
// Lanczos1's three exponentials, and A*exp(-B*x)+C.
double BenchKirby2Model(double x, const double* b, double* d);
double BenchLanczos1Model(double x, const double* b, double* d);
double BenchExponentialModel(double x, const double* b, double* d);

// The coordinator's collection record set to a time-based run without
// trigger or repeat, sampled at zero every period, that lasts 10^7 s; no
// sensors left.
void SetLongTimeBasedRun(GMBLBrain* coordinator, double period);

// An image surface of that many pixels, 72 a unit, with a cairo context and
// the program's drawing context over it (its world from 0, 0).
struct BenchImage
{
    BenchImage(int width, int height);
    ~BenchImage();
    BenchImage(const BenchImage&) = delete;
    BenchImage& operator=(const BenchImage&) = delete;
    // Paints it white.
    void Clear();
    // Red, green, blue of a pixel, 0..255; black outside.
    void Pixel(int x, int y, int* rgb) const;

    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    GXDrawingContext context;
};

// The value of a bench sensor at a row.
inline double BenchSensorValue(int sensor, int64_t row) { return double(row % 4000) * 0.025 - 20.0 + double(sensor); }

// A new column of the data set under that name.
GColumn* AddBenchColumn(GDataSet* dataSet, const cppstring& name);
// A collected column of the sensor (of its source) in the data set, as the
// coordinator makes it: not made by the user, the sensor's input column.
GColumn* AddBenchSensorColumn(GDataSet* dataSet, GMBLSensor* sensor, const cppstring& name);
// The values of the column's cells.
std::vector<double> BenchColumnCells(const GColumn* column);

// While it lives, the program may update its views from a collection.
struct BenchUIAllowed
{
    BenchUIAllowed();
    ~BenchUIAllowed();
    BenchUIAllowed(const BenchUIAllowed&) = delete;
    BenchUIAllowed& operator=(const BenchUIAllowed&) = delete;
};

// The latest run of a device run: the data world emptied, the coordinator's
// record set as SetLongTimeBasedRun sets it at the period, the latest run
// made with its time column (as the coordinator makes it) in *time.
GDataSet* StartBenchLatestRun(GMBLBrain* coordinator, double period, GColumn** time);
// The end of a device run: collection stopped (the source's, when given),
// the sensors, the sources, the data world and the pending messages gone.
void EndBenchRun(GMBLBrain* coordinator, GMBLSource* source);

// A device source's run into the latest run, worked on the benchmark's
// thread.  Made, it has the application object and its document and keeps
// the program's traces; a derived run sets itself up with the operations
// below, and its destructor calls EndRun before it takes down what the
// source runs over.
class BenchDeviceRun
{
public:
    BenchDeviceRun();
    ~BenchDeviceRun();
    BenchDeviceRun(const BenchDeviceRun&) = delete;
    BenchDeviceRun& operator=(const BenchDeviceRun&) = delete;
    bool Ready() const { return fReady; }
    const std::string& Error() const { return fError; }
    // Empty when ready, else the error.
    std::string Problem() const { return fReady ? std::string() : fError; }
    // When not ready, the benchmark skipped with the error; true then.
    bool Skips(benchmark::State& state) const;

    GDataSet* latest = nullptr;
    GColumn* time = nullptr;

protected:
    // Not ready from the first failed check on, with its error.
    bool Fail(bool ok, const char* error);
    // StartBenchLatestRun into `latest` and `time`.
    void StartLatestRun(double period);
    // The source added to the source server, its device made at the port and
    // opened; false (with the error) when it did not open.
    bool AddSource(GMBLSource* source, const GPortRef& port, const char* error);
    // That many 0-5 V sensors ("V5") on channels 1 and up, set up by the
    // source, each with its column "Potential <channel>"; false (with an
    // error) when the sensor map has no such sensor.
    bool AddVoltageSensors(GMBLSource* source, int count, std::vector<GMBLSensor*>* sensors,
                           std::vector<GColumn*>* columns);
    // A photogate ("KRT") put on the channel as the sensor set-up puts it,
    // live readouts stopped; its column (nullptr, with an error, when it got
    // none).
    GColumn* ConnectPhotogate(GMBLSource* source, int32_t channel, int32_t sensorID);
    // Before a new run: the previous one stopped, the columns emptied (their
    // cells kept), the handler's start time 0 and not started.
    void StopRun(GMBLSource* source, GMBLCollectHandler* handler, const std::vector<GColumn*>& columns);
    void EndRun(GMBLSource* source) { EndBenchRun(fCoordinator, source); }

    GMBLBrain* fCoordinator = nullptr;

private:
    std::wostringstream fTraces;
    bool fReady = true;
    std::string fError;
};

// While it lives, the program's clock reads a counter of its own and the
// program's sleeps move it on; the simulated handheld library is reset, runs
// on the program's clock and sleeps, and keeps no call log (the tests'
// record, no work of the library).  Ending it resets the library again.
class BenchHandheldClock
{
public:
    explicit BenchHandheldClock(int64_t startMicros);
    ~BenchHandheldClock();
    BenchHandheldClock(const BenchHandheldClock&) = delete;
    BenchHandheldClock& operator=(const BenchHandheldClock&) = delete;
    int64_t Now() const { return fNow->load(); }
    void Set(int64_t micros) { *fNow = micros; }
    void Advance(int64_t micros) { *fNow += micros; }

private:
    std::shared_ptr<std::atomic<int64_t>> fNow;
};

// The rows a run should store: the times and each sensor's values.
struct BenchRows
{
    std::vector<double> times;
    std::vector<std::vector<double>> values;

    size_t Count() const { return times.size(); }
    // Where the columns first differ from these rows (a row count, or a cell
    // further than the tolerance away), `source` naming where the rows come
    // from; empty when they hold every row.
    std::string FirstDifference(const GColumn* time, const std::vector<GColumn*>& columns, double tolerance,
                                const char* source) const;
    // The reference: the rows appended to the columns with
    // GColumn::AppendValue, row by row.
    void AppendTo(GColumn* time, const std::vector<GColumn*>& columns) const;
    // A run's keep step: its columns against these rows within 1e-9 (the
    // difference, as FirstDifference gives it), then emptied.
    std::string CheckAndEmpty(GColumn* time, const std::vector<GColumn*>& columns, const char* source) const;
    // A compare step: the appended columns hold these rows exactly.
    std::string CheckAppended(const GColumn* time, const std::vector<GColumn*>& columns) const;
};

// Cells for that many rows made in each column and emptied, so that neither
// side of a benchmark pays for the columns' growth.
void ReserveBenchCells(const std::vector<GColumn*>& columns, size_t rows);
// The columns' cells, each column emptied (its cells kept).
std::vector<std::vector<double>> TakeBenchColumnCells(const std::vector<GColumn*>& columns);
// Where the program's columns and the reference's first differ (a row
// count, or a cell further than 1e-9 away; a gap, NaN, matches a gap), the columns named by `names`
// and the reference's value by `referenceGives` ("the reference"); empty
// when they hold the same rows.
std::string FirstBenchDifference(const std::vector<std::vector<double>>& program,
                                 const std::vector<std::vector<double>>& reference,
                                 const std::vector<std::string>& names, const char* referenceGives);

// A raw bulk-pipe device on a node of the simulated driver, opened as the
// interface box's USB device opens its pipe (its endpoints, no packet
// framing); it keeps every transfer its listener hands the read callback.
class BenchBoxLink
{
public:
    using Bytes = std::vector<uint8_t>;

    explicit BenchBoxLink(const GPortRef& port);
    ~BenchBoxLink();
    BenchBoxLink(const BenchBoxLink&) = delete;
    BenchBoxLink& operator=(const BenchBoxLink&) = delete;
    bool IsOpen() const { return fOpen; }
    // True when the whole command was written.
    bool Write(const std::string& command);
    // The transfers handed over since the last call, in order.
    std::vector<Bytes> Take();

private:
    static int32_t Callback(uint8_t* bytes, int32_t count, void* context);

    std::unique_ptr<GUSBBulkPipeDevice> fDevice;
    bool fOpen = false;
    std::mutex fMutex;   // fChunks
    std::vector<Bytes> fChunks;
};

// A latest run with a time column (sampled every period from startTime) and
// one or more scripted sources of kSensors sensor columns each ("V<source>.<n>"),
// prepared and started; the handlers run without their threads, the
// benchmark handing them the rows as their workers would.  Ending it stops
// the run and empties the sensors, the sources and the data world.
class BenchCollectionEngine
{
public:
    static constexpr int kSensors = 3;

    // value gives the sensors' rows to HandRows.
    BenchCollectionEngine(int sources, double startTime, double period, double fastestPeriod,
                          double (*value)(int sensor, int64_t row) = BenchSensorValue);
    ~BenchCollectionEngine();
    BenchCollectionEngine(const BenchCollectionEngine&) = delete;
    BenchCollectionEngine& operator=(const BenchCollectionEngine&) = delete;
    // The worker's side of a tick: rows [first, first + count) of every
    // sensor, each handler in turn.
    void HandRows(int64_t first, int count);
    // The main thread's side of a tick.
    void TakeRows();

    GDataSet* latest = nullptr;
    GColumn* time = nullptr;
    std::vector<GColumn*> columns;
    std::vector<ScriptedSource*> sources;
    std::vector<GMBLCollectHandler*> handlers;

private:
    GMBLBrain* fCoordinator = nullptr;
    double (*fValue)(int, int64_t) = nullptr;
    std::vector<double> fRows;
};

// The unit of a goal's figure, as the summary prints it: a ratio ("x"), a
// share of a core (a fraction, printed in %), a time, bytes.
enum class BenchUnit
{
    Ratio,
    Share,
    Nanoseconds,
    Microseconds,
    Milliseconds,
    Seconds,
    Bytes,
};
// The figure with three significant digits and its unit.
std::string FormatBenchFigure(double figure, BenchUnit unit);

// A benchmark's goal: its figure at most the goal.  The goal is kept for the
// program's summary, and a miss is the benchmark's error (with the figure and
// the goal) in the run that is reported: the program's reporter makes it so
// (`TakeBenchGoalMiss`); the benchmark's own code goes on.  True when met.
// A figure that is not above 0 or not finite (nothing measured, or a floor
// of 0 under it) is an error of the benchmark, kept for the summary.  After
// an earlier error of the benchmark (its two sides disagreed) its figure
// means nothing: false, nothing kept.  A goal checked again under the same
// name (the benchmark run again) takes the place of the one kept.
bool CheckBenchGoal(benchmark::State& state, const std::string& what, double figure, double goal,
                    BenchUnit unit = BenchUnit::Ratio);
// The goal ends the benchmark with that error, kept for the summary.
void FailBenchGoal(benchmark::State& state, const std::string& what, const std::string& error);
// A figure flat in N: taken as the base when `isBase` (the smallest N), else
// checked against it within kBenchFlatGoal.  A base of 0, and a larger N
// with no base (its case filtered out, or ended with an error), are errors.
void CheckBenchFlat(benchmark::State& state, const std::string& what, double figure, bool isBase, double* base);
// The counter by which a run names its first missed goal.
constexpr const char* kBenchGoalMissCounter = "goal_missed";
// For the reporter: true, with the text of the first goal the run missed,
// when its counters name one (the counter is taken out).
bool TakeBenchGoalMiss(benchmark::UserCounters* counters, std::string* message);
// Prints every goal checked (name, figure, goal, met, each figure with its
// unit) and returns how many were missed or ended with an error.
int PrintBenchGoalSummary();

