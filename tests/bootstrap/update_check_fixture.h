/*
 * Runs a local HTTP server for the update-check tests and points the update-check code at it while
 * the object lives. One handler serves three paths and records each request's raw target under one
 * mutex. "/check4update" replies with the body and status last given to answer(); the other two
 * paths reply with an empty JSON object. targets() and targetsOf() read the recorded list, and
 * clear() empties it between steps of a test. The destructor hands setUpdateCheckBaseAddress an
 * empty QString.
 */
#pragma once

// A loopback update-check server for the product tests: answers
// "/check4update" as told and records the raw request targets of every path.
#include "bootstrap/update_check.h"
#include "tests/support/posix/http_server.h"

#include <httplib.h>

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

namespace producttest {

class UpdateServer {
  public:
    // All three paths share this handler, which may run on a server thread rather than the test's,
    // hence the lock around each use of the shared fields.
    UpdateServer() {
        for (const char *path : {"/check4update", "/acquire", "/report"})
            http_.route(QString::fromLatin1(path),
                        [this](const httplib::Request &request, httplib::Response &response) {
                            std::lock_guard<std::mutex> guard(mutex_);
                            targets_.push_back(request.target);
                            // The handler compares request.path, which excludes the query, but
                            // records request.target, which includes it, so a
                            // "/check4update?n=..." request still matches here.
                            if (request.path == "/check4update") {
                                response.status = checkStatus_;
                                response.set_content(checkBody_, "application/json");
                            } else {
                                response.set_content("{}", "application/json");
                            }
                        });
        // The address is published only after every route is registered.
        setUpdateCheckBaseAddress(http_.baseUrl());
    }
    ~UpdateServer() { setUpdateCheckBaseAddress(QString()); }

    /// What "/check4update" answers from now on.
    void answer(const std::string &body, int status = 200) {
        std::lock_guard<std::mutex> guard(mutex_);
        checkBody_ = body;
        checkStatus_ = status;
    }
    /// Raw targets ("/path?query") of every request so far, oldest first.
    QStringList targets() const {
        std::lock_guard<std::mutex> guard(mutex_);
        QStringList out;
        for (const std::string &target : targets_)
            out << QString::fromStdString(target);
        return out;
    }
    /// Targets whose path is `path`.
    QStringList targetsOf(const QString &path) const {
        QStringList out;
        // targets() takes the lock itself and returns a copy, so this filter runs without holding
        // it.
        for (const QString &target : targets()) {
            // Matches the bare path or the path followed by '?': "/report?r=1" and "/report" count
            // for "/report", while "/reportx" and "/report/a" do not.
            if (target == path || target.startsWith(path + QLatin1Char('?')))
                out << target;
        }
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        targets_.clear();
    }
    QString baseUrl() const { return http_.baseUrl(); }

  private:
    testsupport::HttpServer http_;
    // Mutable so that the const targets() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    // Until answer() is called, "/check4update" replies 200 with an empty JSON object.
    std::string checkBody_ = "{}";
    int checkStatus_ = 200;
};

} // namespace producttest
