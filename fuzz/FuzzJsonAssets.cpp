// Fuzz harness: the JSON asset readers (animator controllers, clips, materials, meshes).
#include "FuzzSupport.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

// Gives the same text to every reader. The clip and material readers take parsed JSON, so they run
// only when parsing succeeds. Results are dropped, because the run looks for crashes and not for
// wrong values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string_view text = FuzzText(data, size);
    AnimatorController::FromText("fuzz", text);
    Mesh::FromJsonText("fuzz", text, "fuzz.json: ");
    nlohmann::json json;
    if (Resources::ParseJson(text, "fuzz.json: ", json))
    {
        AnimationClip::FromJson(json, "fuzz", "fuzz.json: ");
        Material::FromJson("fuzz", json, "fuzz.json: ");
    }
    return 0;
}
