#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace brivelle {

// While copies are being made, asks the copy directory's file system now and then to write what it holds,
// so that the disk works while the next copies are made and the flush before they are placed finds little
// left to write. Only a hint: durability is still the flush's, which this never stands in for (it flushes
// through a descriptor of its own, so that a write error it meets is still reported to the flush).
class EcritureAnticipee {
public:
    explicit EcritureAnticipee(int dossier);
    // Stops, waiting for a write under way.
    ~EcritureAnticipee() { arrete(); }
    EcritureAnticipee(const EcritureAnticipee&) = delete;
    EcritureAnticipee& operator=(const EcritureAnticipee&) = delete;

    void arrete();

private:
    void travaille(int dossier);

    std::mutex mutex_;
    std::condition_variable signal_;
    bool arret_ = false;
    std::thread fil_;
};

} // namespace brivelle
