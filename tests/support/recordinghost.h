#pragma once
// A run host that records what the engine shows and answers questions from
// a script.
#include "engine/host.h"

#include <QStringList>
#include <functional>

namespace velm::test {

struct Message {
    QString text, title;
    engine::Icon icon;
};

class RecordingHost : public engine::RunHost {
public:
    std::vector<Message> messages;
    QStringList questions;
    bool answer = true;
    std::vector<engine::Focus> focuses;
    QStringList sql;
    int filesFinished = 0;
    std::function<bool()> cancelWhen; // asked at the end of each file
    std::function<void()> duringRun;  // called while events are processed
    bool logShown = false;
    bool running = false;

    void message(const QString& text, const QString& title, engine::Icon icon) override {
        messages.push_back({text, title, icon});
    }
    bool ask(const QString& text, const QString&) override {
        questions << text;
        return answer;
    }
    void focus(engine::Focus f) override { focuses.push_back(f); }
    void runStarted() override { running = true; }
    void runFinished() override { running = false; }
    void sqlText(const QString& t) override { sql << t; }
    void showLog() override { logShown = true; }
    void processEvents() override {
        if (duringRun) duringRun();
    }
    bool cancelRequested() override {
        ++filesFinished;
        return cancelWhen && cancelWhen();
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& m : messages) out << m.text;
        return out;
    }
};

} // namespace velm::test
