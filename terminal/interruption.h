#pragma once

#include <atomic>
#include <csignal>
#include <thread>

namespace brivelle {

// Ctrl+C (SIGINT) and SIGTERM during a copy from a shell. Ended where it stands, a run would leave its hidden
// temporaries in the copy directory until the next run there; instead the signals are held, the run is
// asked to stop at its next step (see Rapporteur::arretDemande) and removes what it made, and the program
// ends with 128 + the signal's number, as a shell expects of a program a signal stopped. A second signal ends
// the program at once, whatever is left.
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
    std::thread fil_;
    bool bloques_ = false;
};

} // namespace brivelle
