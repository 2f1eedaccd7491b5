#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

namespace brivelle {

// Ctrl+C (SIGINT), SIGTERM and a closed terminal (SIGHUP) during a command. Ended where it stands, a run
// would leave its hidden temporaries (in the copy directory, the print store, the temporary folder) until
// the next run; instead the signals are held, the run is asked to stop at its next step (see
// Rapporteur::arretDemande) and removes what it made, and the program ends with 128 + the first signal's
// number, as a shell expects of a program a signal stopped. A signal that comes again while the run cleans
// up is held as well: ending then would leave what the clean-up had still to remove.
//
// It must be made before any other thread: the signals are blocked in the thread that makes it, and so in
// every thread made after, and one thread of its own reads them. The signal mask is the process's; only one
// of these may exist at a time.
class Interruption {
public:
    Interruption();
    ~Interruption() { termine(); }
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The first signal received, 0 before any.
    int signal() const { return signal_; }
    // Done once, on the watching thread, when the first signal comes (at once if it came already), so that
    // the user hears of the stop before the run next looks; empty: nothing more. What it uses must outlive
    // it, or be taken away first.
    void quandSignal(std::function<void()> action);
    // Stops watching, on the thread that made this: from then on the signals act as usual.
    void termine();

private:
    void surveille();
    // Reads the signals that came.
    void lit();

    sigset_t signaux_;
    sigset_t avant_;
    int lecteur_ = -1; // a signalfd of the signals
    int reveil_ = -1;  // an eventfd that ends the watch
    std::atomic<int> signal_ = 0;
    std::mutex mutexAction_;
    std::function<void()> action_;
    std::thread fil_;
    bool bloques_ = false;
};

} // namespace brivelle
