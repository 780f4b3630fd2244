// CMake wants a source file in every target, also in one that only carries headers.
