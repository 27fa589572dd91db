#pragma once
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The project's score server, started on a free loopback port with a database of its own, on
// the interpreter the build names, for the games of the online tests (tests/data/online/site);
// `extra` options come after and may name another data tree. Its log goes to the file `log`
// when one is named. With `openFiles` it starts under that open-file limit, soft and hard, as
// from a shell that allows no more. `tree` is the checkout whose server and games run.
class ScoreServer
{
public:
    explicit ScoreServer(const std::string& database, const std::vector<std::string>& extra = {},
                         const std::string& log = "", rlim_t openFiles = 0, const std::string& tree = TARVIC_SOURCE_DIR)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            if (!log.empty())
                dup2(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            if (openFiles > 0)
            {
                const rlimit limit{openFiles, openFiles};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            std::vector<std::string> args = {TARVIC_SERVER_PYTHON,
                                             tree + "/server/tarvic_score_server.py",
                                             "--port",
                                             "0",
                                             "--db",
                                             database,
                                             "--content",
                                             tree + "/tests/data/online/site"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(TARVIC_SERVER_PYTHON, argv.data());
            _exit(127);
        }
        close(out[1]);
        // The server names its port on its first line.
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (colon != std::string::npos)
            port = std::stoi(line.substr(colon + 1));
    }
    ~ScoreServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    pid_t pid = -1;
    int port = 0;
};

// A server that answers every request with the same bytes, or those routed to its address,
// after a delay, and counts the requests: the hostile or broken site the game must survive.
class CannedServer
{
public:
    CannedServer()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 8);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~CannedServer()
    {
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        worker.join();
        for (std::thread& client : clients)
            client.join();
    }

    // A delay that answers nothing and waits for the client to give up: a client's time-out then
    // ends the request however long a busy machine makes it.
    static constexpr int HoldUntilTheClientLeaves = -1;

    // The whole reply: status line, headers and body.
    void Answer(const std::string& bytes, int delayMs = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        reply = bytes;
        delay = delayMs;
    }
    // A reply of that status with the body and its length.
    void AnswerBody(int status, const std::string& body, int delayMs = 0)
    {
        Answer("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body,
               delayMs);
    }

    // The whole reply to a request whose first line holds `part` (such as "score_id=7&"), in
    // place of the common one; the first such part found wins.
    void AnswerFor(const std::string& part, const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        routes.emplace_back(part, bytes);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    int port = 0;
    std::atomic<int> requests{0};

private:
    void Serve()
    {
        while (!stopping)
        {
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++requests;
            // Each client on a thread of its own, so a slow answer holds up no later request.
            clients.emplace_back([this, client] { ServeClient(client); });
        }
    }

    void ServeClient(int client)
    {
        // The request is read up to its headers' end; a POST body is not needed.
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        std::string bytes;
        int wait = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            bytes = reply;
            wait = delay;
            const std::string line = request.substr(0, request.find("\r\n"));
            for (const auto& [part, routed] : routes)
                if (line.find(part) != std::string::npos)
                {
                    bytes = routed;
                    break;
                }
        }
        if (wait != HoldUntilTheClientLeaves)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            for (size_t sent = 0; sent < bytes.size();)
            {
                const ssize_t put = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += static_cast<size_t>(put);
            }
            shutdown(client, SHUT_WR);
        }
        while (recv(client, buffer, sizeof buffer, 0) > 0)
        {
        }
        close(client);
    }

    int listener = -1;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::string reply;
    std::vector<std::pair<std::string, std::string>> routes;
    int delay = 0;
    std::thread worker;
    std::vector<std::thread> clients;
};
