// ModelBoot: the game's model and board booted headless on a save of their own, for the balance tools.
#pragma once

#include <cstdint>
#include <filesystem>

namespace ModelBoot
{
// A new game's model on an empty save in `folder`, as the game boots it.
void BootModel(const std::filesystem::path& folder, uint64_t seed);
// Drops the model and the save folder.
void ShutModel(const std::filesystem::path& folder);
// The board over the booted model: camera rig, pools, camera and world views, and the per-frame
// drive of the model and the board in the order the game runs them.
void BuildBoard();
void TearDownBoard();
// Quits and starts the game again on the same save: model and board built afresh from it.
void Restart(const std::filesystem::path& folder);
} // namespace ModelBoot
