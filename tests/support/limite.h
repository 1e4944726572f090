#pragma once
// A time limit for code under test that could spin for ever on bad input:
// when the work does not end in time, the test program says what was
// running and ends with a failure, instead of hanging the test run.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace velm::test {

class Limite {
  public:
    static Limite& instancia() {
        // Never destroyed: its thread waits until the program ends.
        static Limite* l = new Limite;
        return *l;
    }
    // Runs fn; past `maximo` the program ends (exit 3) naming `oque`.
    template <typename F> auto executa(std::chrono::milliseconds maximo, const std::string& oque, F&& fn) {
        arma(maximo, oque);
        struct Desarma {
            Limite* l;
            ~Desarma() { l->desarma(); }
        } d{this};
        return fn();
    }

  private:
    Limite() : vigia_([this] { vigia(); }) { vigia_.detach(); }
    void arma(std::chrono::milliseconds maximo, const std::string& oque) {
        std::lock_guard<std::mutex> g(m_);
        prazo_ = std::chrono::steady_clock::now() + maximo;
        oque_ = oque;
        armado_ = true;
        cv_.notify_all();
    }
    void desarma() {
        std::lock_guard<std::mutex> g(m_);
        armado_ = false;
    }
    void vigia() {
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            if (!armado_) {
                cv_.wait(g);
                continue;
            }
            if (cv_.wait_until(g, prazo_) == std::cv_status::timeout && armado_ &&
                std::chrono::steady_clock::now() >= prazo_) {
                std::fprintf(stderr, "\nTIME LIMIT: %s did not end in time\n", oque_.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::chrono::steady_clock::time_point prazo_;
    std::string oque_;
    bool armado_ = false;
    std::thread vigia_;
};

template <typename F> auto comLimite(std::chrono::milliseconds maximo, const std::string& oque, F&& fn) {
    return Limite::instancia().executa(maximo, oque, std::forward<F>(fn));
}

} // namespace velm::test
