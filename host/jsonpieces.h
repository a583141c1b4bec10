// SPDX-License-Identifier: Apache-2.0
// workspace.json parsed in pieces: the "tasks" array of each large solution is cut between its
// elements into runs that pool threads parse with QJsonDocument (and, once the reader asks, turn
// into records) while the reader goes through the runs before; the rest of the document, with
// those arrays left empty, is parsed as it is. Only the shape a host writes is cut (anything
// unusual is left whole), and a piece that does not parse is reported as such: the caller then
// reads the file as one document, for its messages.
#ifndef HOST_JSONPIECES_H
#define HOST_JSONPIECES_H

#include "host/rkhostglobal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rkhost {

class RKHOST_EXPORT JsonPieces {
public:
    // The pieces of bytes, or null when it is too small to gain or not of that shape.
    static std::unique_ptr<JsonPieces> cut(const QByteArray& bytes);
    ~JsonPieces(); // waits for the pool threads
    JsonPieces(const JsonPieces&) = delete;
    JsonPieces& operator=(const JsonPieces&) = delete;

    // The document with the cut arrays empty; false when it does not parse as an object.
    bool rest(QJsonObject* root) const;
    // How many pieces the tasks array of solution number `solution` (from 0) was cut into; 0
    // when it was not cut and is in the rest.
    int pieceCount(int solution) const;

    // What is done with each parsed piece of a solution: its elements, the piece's number k
    // and the index of its first element in the whole array; false when it fails. It runs on
    // the pool threads, several at a time, each piece once.
    using Work = std::function<bool(const QJsonArray& tasks, int k, int firstIndex)>;
    // Sets the work of a solution's pieces (before any take of them).
    void setWork(int solution, Work work);
    // Takes the work of a solution's pieces away and waits until none of it is running: after
    // this nothing touches what the work wrote to.
    void stopWork(int solution);
    // Waits until piece k of the solution is parsed and its work done (doing either here if no
    // pool thread has begun it, and other pieces while it waits); false when it does not parse
    // or its work failed.
    bool take(int solution, int k);

private:
    struct Piece {
        int solution = 0;
        int k = 0;
        int firstIndex = 0;
        QByteArray text; // "[" elements "]"
        QJsonArray tasks;
        enum State { Waiting, Busy, Parsed, Done, Failed } state = Waiting;
    };
    JsonPieces() = default;
    void startPool();
    void poolLoop();
    // The next piece there is something to do for, marked busy; false when there is none.
    bool claim(size_t* index);
    bool ready(const Piece& piece) const; // waiting, or parsed with its work set
    void advance(size_t index);           // parses and works a claimed piece as far as it can go

    QByteArray restText;
    std::vector<Piece> pieces;                   // in document order
    std::vector<std::vector<size_t>> bySolution; // indices into pieces
    std::vector<Work> work;                      // by solution
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::vector<std::thread> pool;
};

} // namespace rkhost

#endif // HOST_JSONPIECES_H
