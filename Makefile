# VN: top-level entry points. Both targets install what is missing on a
# fresh Debian machine (run as root), then build with CMake and Ninja.
#   make test  - sanitizer build of everything, then every test through CTest
#   make demo  - optimised build, then the console host on the bundled example
#                (ending in the Cu-Ni phase diagram: build/release/cuni_map.ps
#                and cuni_map.png) and the example plot pages (build/release/plot_page.ps,
#                colour_page.ps, diagram_page.ps, diagram_text_page.ps, and the
#                diagram as HP-GL and HP-GL/2: diagram_page.hpgl, diagram_page.pcl),
#                then a diffusion couple of the bundled A-B mobility database
#                saved, run and plotted (build/release/couple_profiles.ps,
#                couple_profiles.png and the table couple_profiles.tab), then
#                Al3Sc precipitating in Al-0.2 at.% Sc at 673.15 K through the
#                precipitation module's C header (build/release/
#                alsc_precipitation.tab and the EXP files drawn as
#                alsc_fraction, alsc_radius and alsc_density .ps and .png)

PACKAGES := cmake ninja-build g++ make libgtest-dev liblapack-dev libblas-dev \
            minpack-dev libbenchmark-dev ccache openjdk-17-jdk-headless gfortran python3 \
            ghostscript libx11-dev xvfb hershey-fonts-data
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
TEST_DIR := build/test
DEMO_DIR := build/release

.PHONY: all setup configure-test build-test test demo clean

all: test

setup:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

test: setup
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVN_SANITIZE=ON \
	      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

demo: setup
	cmake -S . -B $(DEMO_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVN_BUILD_TESTS=OFF
	cmake --build $(DEMO_DIR) -j $(JOBS) --target vn_host vn_plot_page vn_precipitation_alsc
	cp examples/demo.vnm $(DEMO_DIR)/demo.vnm
	cd $(DEMO_DIR) && ./host/vn < demo.vnm
	cd $(DEMO_DIR) && ./examples/vn_plot_page plot_page.ps
	cp examples/couple.vnm examples/ab_mobility.tdb $(DEMO_DIR)/
	cd $(DEMO_DIR) && ./host/vn < couple.vnm
	cp examples/alsc_plots.vnm $(DEMO_DIR)/
	cd $(DEMO_DIR) && VNPATH=$(CURDIR) ./examples/vn_precipitation_alsc
	cd $(DEMO_DIR) && ./host/vn < alsc_plots.vnm

clean:
	rm -rf build
