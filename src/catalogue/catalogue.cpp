// The group order of the catalogue and the element list.
#include "catalogue/catalogue.h"

#include <vector>

namespace setxfer::cat {

const std::array<std::string_view, 80> kElementList{
    // bits 0-15: mask words 18 / 34
    "21 #1", "21 #2", "24DT #1", "24DT #2", "24IT", "27 #1", "27 #2", "27TN #1", "27TN #2", "32 #1", "32 #2",
    "40 #1", "40 #2", "46DT", "46IT", "50 #1",
    // bits 16-31: words 20 / 36
    "50/27", "50BF", "50DT #1", "50DT #2", "50N", "51N", "21 #3", "51V", "59 #1", "59 #2", "59N #1", "59N #2",
    "60FL", "64B", "64F #1", "64F #2",
    // bits 32-47: words 22 / 38
    "64S", "78", "81 #1", "81 #2", "81 #3", "81 #4", "81R #1", "81R #2", "87 #1", "87 GD", "25S", "25D", "", "",
    "27 #3", "32 #3",
    // bits 48-63: words 24 / 40
    "50 #2", "59 #3", "59D", "59N #3", "67NDT", "67NIT", "87 #2", "49 #1", "49 #2", "BM", "", "TC", "81A #1",
    "81A #2", "81A #3", "81A #4",
    // bits 64-79: words 26 / 42
    "XPRL #1", "XPRL #2", "XPRL #3", "XPRL #4", "XPRL #5", "XPRL #6", "40VC #1", "40VC #2", "59X #1", "59X #2",
    "81A #5", "81A #6", "", "", "", ""};

std::span<const Group> export_groups() {
  static const std::vector<Group> all = [] {
    std::vector<Group> v{kSystemSetup};
    for (auto part : {groups_21_to_27tn(), groups_32_to_5027(), groups_51n_to_60fl(), groups_64b_to_81r(),
                      groups_87_to_xprl()}) {
      v.insert(v.end(), part.begin(), part.end());
    }
    return v;
  }();
  return all;
}

void append_element_list(std::string& out, const std::array<uint16_t, 5>& words) {
  const size_t mark = out.size();
  out += '"';
  bool any = false;
  for (size_t b = 0; b < kElementList.size(); ++b) {
    if (((words[b / 16] >> (b % 16)) & 1U) && !kElementList[b].empty()) {
      out += ' ';
      out += kElementList[b];
      out += ',';
      any = true;
    }
  }
  if (!any) {
    out.resize(mark);
    out += "None";
    return;
  }
  out.back() = '"';
}

}  // namespace setxfer::cat
