// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/software_opengl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace tumblex::host {
namespace {

// Checks how software rendering is predicted from facts about the display and the machine, without
// creating an OpenGL context. The decision takes plain flags, and the helpers take their switch
// values, display name or folder as arguments, so the results do not hang on the graphics setup of
// the machine running the tests.
TEST(SoftwareOpenGl, ToldFromTheDisplayAndTheMachineWithoutLoadingIt) {
  struct Case {
    const char* what;
    OpenGlFacts facts;
    bool software;
  };
  // The flags in order: software asked for, an X display, a remote one, direct rendering, a
  // vendor's GLX, a render node. In the network row remoteness outweighs the last three.
  const std::vector<Case> cases = {
      {"a virtual X server (no direct rendering, no render node)", {false, true}, true},
      {"a local server with DRI3 and a render node",
       {false, true, false, true, false, true},
       false},
      {"direct rendering offered but no render node (a display-only driver)",
       {false, true, false, true, false, false},
       true},
      {"a render node but a server without direct rendering (a VNC server)",
       {false, true, false, false, false, true},
       true},
      {"a vendor's own GLX", {false, true, false, false, true, false}, false},
      {"over the network, whatever the server offers", {false, true, true, true, true, true}, true},
      {"Mesa asked for software", {true, true, false, true, false, true}, true},
      {"no X display: the renderer is made and looked at", {false, false}, false},
      {"no X display, software asked", {true, false}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(opengl_in_software(c.facts), c.software) << c.what;
}

TEST(SoftwareOpenGl, MesasOwnSwitches) {
  EXPECT_TRUE(software_asked("1", nullptr));
  EXPECT_TRUE(software_asked("true", nullptr));
  EXPECT_FALSE(software_asked("0", nullptr));
  EXPECT_FALSE(software_asked("false", nullptr));
  EXPECT_FALSE(software_asked("", nullptr));
  // With the first value null the driver name decides: llvmpipe and softpipe are Mesa's software
  // rasterizers, radeonsi drives hardware.
  EXPECT_TRUE(software_asked(nullptr, "llvmpipe"));
  EXPECT_TRUE(software_asked(nullptr, "softpipe"));
  EXPECT_FALSE(software_asked(nullptr, "radeonsi"));
  EXPECT_FALSE(software_asked(nullptr, nullptr));
}

TEST(SoftwareOpenGl, ARemoteDisplayIsOneWithAHost) {
  for (const char* local : {":0", ":1.0", "unix:0", "/tmp/launch-x/org.xquartz:0"})
    EXPECT_FALSE(remote_display(local)) << local;
  // "localhost:10.0" counts as remote, as ssh's X forwarding names its displays this way.
  for (const char* remote : {"localhost:10.0", "host.example:0", "10.0.0.2:1"})
    EXPECT_TRUE(remote_display(remote)) << remote;
  EXPECT_FALSE(remote_display(nullptr));
}

TEST(SoftwareOpenGl, ARenderNodeIsFoundByItsName) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "dri-test";
  // A renderD128 left by an earlier run would make the first check below fail.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "card0").put('x');
  EXPECT_FALSE(has_render_node(dir.c_str()));
  std::ofstream(dir / "renderD128").put('x');
  EXPECT_TRUE(has_render_node(dir.c_str()));
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(has_render_node(dir.c_str()));  // no folder at all
}

}  // namespace
}  // namespace tumblex::host
