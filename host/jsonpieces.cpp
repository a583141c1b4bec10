// SPDX-License-Identifier: Apache-2.0
#include "host/jsonpieces.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstring>

namespace rkhost {

namespace {

constexpr int kMinCutBytes = 1 << 20;  // a smaller document parses fast enough whole
constexpr int kMaxCutBytes = 32 << 20; // a larger one is left whole: its size limits are the parser's to apply
constexpr int kPieceBytes = 256 << 10; // about this much of an array goes into one piece
constexpr int kMaxDepth = 256;         // deeper nesting is left to the parser's own limit
constexpr unsigned kPoolThreads = 2;

// A tasks array found in the text: its brackets, the commas between its elements, its solution.
struct TaskArray {
    int solution = 0;
    int open = 0;
    int close = 0;
    std::vector<int> commas;
};

enum class Role { Other, Root, Solutions, Solution, Tasks };

struct Frame {
    bool object = false;
    Role role = Role::Other;
    bool expectKey = false;
    const char* key = nullptr; // the member whose value comes next (objects), as written
    int keyLength = 0;
    int elements = 0; // commas seen (arrays)
    int keyCount = 0; // of the member this role cares about: "solutions" or "tasks"
    TaskArray tasks;
};

bool keyIs(const Frame& f, const char* name)
{
    return f.keyLength == int(std::strlen(name)) && std::memcmp(f.key, name, size_t(f.keyLength)) == 0;
}

// Finds the tasks arrays of $.solutions[*] in text. False when the text is not of that shape as
// far as brackets, strings and the two member names go (a name written with escapes, or given
// twice, counts as not): the whole-document parse then decides about it.
bool findTaskArrays(const QByteArray& text, std::vector<TaskArray>* found)
{
    const char* p = text.constData();
    const int n = text.size();
    std::vector<Frame> stack;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '"') {
            // The closing quote is the first one after an even number of backslashes.
            int j = i + 1;
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p + j, '"', size_t(n - j)));
                if (!quote)
                    return false;
                j = int(quote - p);
                int backslashes = 0;
                while (p[j - 1 - backslashes] == '\\' && j - 1 - backslashes > i)
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
                ++j;
            }
            if (!stack.empty() && stack.back().object && stack.back().expectKey) {
                Frame& f = stack.back();
                f.expectKey = false;
                f.key = p + i + 1;
                f.keyLength = j - i - 1;
                if (f.role == Role::Root || f.role == Role::Solution) {
                    if (std::memchr(f.key, '\\', size_t(f.keyLength)))
                        return false;
                    if (keyIs(f, f.role == Role::Root ? "solutions" : "tasks") && ++f.keyCount > 1)
                        return false;
                }
            }
            i = j;
        } else if (c == '{' || c == '[') {
            Frame f;
            f.object = c == '{';
            f.expectKey = f.object;
            if (stack.empty()) {
                if (!f.object)
                    return false;
                f.role = Role::Root;
            } else {
                const Frame& parent = stack.back();
                if (parent.role == Role::Root && !f.object && keyIs(parent, "solutions"))
                    f.role = Role::Solutions;
                else if (parent.role == Role::Solutions && f.object)
                    f.role = Role::Solution;
                else if (parent.role == Role::Solution && !f.object && keyIs(parent, "tasks"))
                    f.role = Role::Tasks;
                if (f.role == Role::Tasks) {
                    f.tasks.solution = stack[stack.size() - 2].elements;
                    f.tasks.open = i;
                }
            }
            stack.push_back(std::move(f));
            if (stack.size() > size_t(kMaxDepth))
                return false;
        } else if (c == '}' || c == ']') {
            if (stack.empty() || stack.back().object != (c == '}'))
                return false;
            if (stack.back().role == Role::Tasks) {
                stack.back().tasks.close = i;
                found->push_back(std::move(stack.back().tasks));
            }
            stack.pop_back();
        } else if (c == ',' && !stack.empty()) {
            Frame& f = stack.back();
            if (f.object)
                f.expectKey = true;
            else
                ++f.elements;
            if (f.role == Role::Tasks)
                f.tasks.commas.push_back(i);
        }
    }
    return stack.empty();
}

} // namespace

std::unique_ptr<JsonPieces> JsonPieces::cut(const QByteArray& bytes)
{
    if (bytes.size() < kMinCutBytes || bytes.size() > kMaxCutBytes)
        return nullptr;
    std::vector<TaskArray> arrays;
    if (!findTaskArrays(bytes, &arrays))
        return nullptr;
    std::unique_ptr<JsonPieces> out(new JsonPieces);
    int copied = 0; // bytes of the text up to here are in the rest
    for (const TaskArray& a : arrays) {
        if (a.close - a.open < kPieceBytes)
            continue;
        if (size_t(a.solution) >= out->bySolution.size())
            out->bySolution.resize(size_t(a.solution) + 1);
        out->restText.append(bytes.constData() + copied, a.open + 1 - copied);
        copied = a.close;
        // Pieces end at commas, each once it holds about kPieceBytes; the last one at the bracket.
        int start = a.open + 1;
        int first = 0; // index of the piece's first element
        for (size_t c = 0; c <= a.commas.size(); ++c) {
            const int end = c < a.commas.size() ? a.commas[c] : a.close;
            if (c < a.commas.size() && end - start < kPieceBytes)
                continue;
            Piece piece;
            piece.solution = a.solution;
            piece.k = int(out->bySolution[size_t(a.solution)].size());
            piece.firstIndex = first;
            piece.text.reserve(end - start + 2);
            piece.text.append('[').append(bytes.constData() + start, end - start).append(']');
            out->bySolution[size_t(a.solution)].push_back(out->pieces.size());
            out->pieces.push_back(std::move(piece));
            start = end + 1;
            first = int(c) + 1;
        }
    }
    if (out->pieces.empty())
        return nullptr;
    out->restText.append(bytes.constData() + copied, bytes.size() - copied);
    out->work.resize(out->bySolution.size());
    out->startPool();
    return out;
}

JsonPieces::~JsonPieces()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true; // nothing more is begun
    }
    changed.notify_all();
    for (std::thread& t : pool)
        t.join();
}

void JsonPieces::startPool()
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = std::min({kPoolThreads, cores - 1, unsigned(pieces.size())});
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([this] { poolLoop(); });
}

bool JsonPieces::ready(const Piece& piece) const
{
    return piece.state == Piece::Waiting || (piece.state == Piece::Parsed && work[size_t(piece.solution)]);
}

bool JsonPieces::claim(size_t* index)
{
    for (size_t i = 0; i < pieces.size(); ++i)
        if (ready(pieces[i])) {
            pieces[i].state = Piece::Busy;
            *index = i;
            return true;
        }
    return false;
}

void JsonPieces::poolLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        size_t index = 0;
        changed.wait(lock, [&] { return stopping || claim(&index); });
        if (stopping)
            return; // claim() is not asked once stopping is set: nothing is left claimed
        lock.unlock();
        advance(index);
        lock.lock();
    }
}

void JsonPieces::advance(size_t index)
{
    Piece& piece = pieces[index];
    bool parsed = piece.text.isEmpty(); // the text goes once parsed
    if (!parsed) {
        try {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(piece.text, &error);
            parsed = error.error == QJsonParseError::NoError && doc.isArray();
            if (parsed)
                piece.tasks = doc.array();
        } catch (const std::exception&) {
            parsed = false; // an allocation failed: the caller reads the document whole
        }
        piece.text = QByteArray();
    }
    Work todo;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (parsed)
            todo = work[size_t(piece.solution)];
    }
    bool ok = parsed;
    if (parsed && todo) {
        try {
            ok = todo(piece.tasks, piece.k, piece.firstIndex);
        } catch (const std::exception&) {
            ok = false;
        }
        piece.tasks = QJsonArray();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        piece.state = !ok ? Piece::Failed : todo ? Piece::Done : Piece::Parsed;
    }
    changed.notify_all();
}

bool JsonPieces::rest(QJsonObject* root) const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(restText, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *root = doc.object();
    return true;
}

int JsonPieces::pieceCount(int solution) const
{
    return solution >= 0 && size_t(solution) < bySolution.size() ? int(bySolution[size_t(solution)].size()) : 0;
}

void JsonPieces::setWork(int solution, Work todo)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        work[size_t(solution)] = std::move(todo);
    }
    changed.notify_all();
}

void JsonPieces::stopWork(int solution)
{
    std::unique_lock<std::mutex> lock(mutex);
    work[size_t(solution)] = Work();
    changed.wait(lock, [&] {
        const std::vector<size_t>& own = bySolution[size_t(solution)];
        return std::none_of(own.begin(), own.end(), [&](size_t i) { return pieces[i].state == Piece::Busy; });
    });
}

bool JsonPieces::take(int solution, int k)
{
    const size_t index = bySolution[size_t(solution)][size_t(k)];
    Piece& piece = pieces[index];
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (piece.state == Piece::Done || piece.state == Piece::Failed)
            return piece.state == Piece::Done;
        if (piece.state == Piece::Parsed && !work[size_t(solution)])
            return true; // nothing to do with it
        size_t other = index;
        if (ready(piece)) {
            piece.state = Piece::Busy; // no pool thread has begun it: done here
        } else if (!claim(&other)) {
            changed.wait(lock);
            continue;
        }
        // This piece, or while a pool thread does it, another one that is to be done.
        lock.unlock();
        advance(other);
        lock.lock();
    }
}

} // namespace rkhost
