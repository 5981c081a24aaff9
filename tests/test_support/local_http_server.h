#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: nothing leaves this machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// Answers each connection on its own thread: "/date" with a Date header, "/baddate" with a Date
// header that isn't a date, "/echo" with what it received, "/missing" with 404, "/slow" never
// (it holds the connection until the server stops).
class LocalServer {
 public:
  static constexpr const char* kDate = "Tue, 22 Dec 2026 21:05:09 GMT";

  LocalServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0)
      throw std::runtime_error("can't listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~LocalServer() {
    stop_ = true;
    acceptor_.join();
    for (auto& t : handlers_) t.join();
    ::close(listen_fd_);
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }

 private:
  bool WaitReadable(int fd) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void AcceptLoop() {
    while (WaitReadable(listen_fd_)) {
      int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      handlers_.emplace_back([this, fd] { Handle(fd); });
    }
  }

  void Handle(int fd) {
    std::string in;
    char buf[4096];
    size_t header_end = std::string::npos;
    size_t need = 0;
    while (WaitReadable(fd)) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (header_end == std::string::npos && (header_end = in.find("\r\n\r\n")) != std::string::npos) {
        size_t cl = in.find("Content-Length: ");
        need = header_end + 4 + (cl != std::string::npos && cl < header_end ? std::stoul(in.substr(cl + 16)) : 0);
      }
      if (header_end != std::string::npos && in.size() >= need) break;
    }
    if (header_end != std::string::npos) {
      ++requests_;
      std::string path = in.substr(in.find(' ') + 1);
      path = path.substr(0, path.find(' '));
      std::string reply;
      if (path == "/date") {
        reply = Reply(200, {{"Date", kDate}, {"X-Twice", "a"}, {"X-Twice", "b"}}, "time");
      } else if (path == "/baddate") {
        reply = Reply(200, {{"Date", "the day after yesterday"}}, "time");
      } else if (path == "/echo") {
        reply = Reply(200, {}, in);
      } else if (path == "/slow") {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      } else {
        reply = Reply(404, {}, "no " + path);
      }
      if (!reply.empty()) (void)!::write(fd, reply.data(), reply.size());
    }
    ::close(fd);
  }

  static std::string Reply(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                           const std::string& body) {
    std::string r = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") + "\r\n";
    for (auto& [k, v] : headers) r += k + ": " + v + "\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
  }

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::vector<std::thread> handlers_;
};

}  // namespace testing_support
