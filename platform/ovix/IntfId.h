// An interface identifier, by name ("Ethernet1", "Port-Channel3", "Cpu", "Router", "Vxlan1").
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace Ovix {

// Holds just the name; the kind of interface is worked out from its text on each query, and a
// default-made identifier is empty and matches no kind.
class IntfId {
 public:
  IntfId() = default;
  IntfId(std::string name) : name_(std::move(name)) {}
  // name must not be null: std::string is built from it.
  IntfId(const char* name) : name_(name) {}
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  bool isEth() const { return hasPrefix("Ethernet"); }
  bool isLag() const { return hasPrefix("Port-Channel"); }
  bool isCpu() const { return name_ == "Cpu"; }
  bool isRouter() const { return name_ == "Router"; }
  bool isVxlanTunnel() const { return hasPrefix("Vxlan"); }
  friend bool operator==(const IntfId&, const IntfId&) = default;
  // Order follows the text, not the port number: Ethernet10 sorts before Ethernet2.
  friend auto operator<=>(const IntfId&, const IntfId&) = default;
  friend std::ostream& operator<<(std::ostream& os, const IntfId& i) { return os << i.name_; }

 private:
  // substr stops at the end of a shorter name, so a name shorter than p just compares unequal.
  bool hasPrefix(std::string_view p) const { return std::string_view(name_).substr(0, p.size()) == p; }
  std::string name_;
};

}  // namespace Ovix

template <>
struct std::hash<Ovix::IntfId> {
  std::size_t operator()(const Ovix::IntfId& i) const noexcept { return std::hash<std::string>{}(i.name()); }
};
