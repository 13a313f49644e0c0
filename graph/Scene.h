#pragma once
// The process-wide scene as the scene objects and the colour interface consult it: the display
// switches, the mode and render option, the view scale, the redraw and modified flags and the
// models of the current level. The level stack, camera, platform, previews and passes build on
// this class; until they exist the current level is a single list and there is no print-file
// preview, edit tool or cut-plane indicator.
#include <vector>

#include "Model.h"

namespace graph {

class Scene {
public:
    static Scene* instance();

    // Asks the view for a redraw; reason is kept until the view takes it.
    void requestUpdate(int reason) { updateReason_ = reason; }
    int updateReason() const { return updateReason_; }
    void clearUpdateReason() { updateReason_ = 0; }
    void setModified(bool modified);
    bool isModified() const;

    void addModel(const ModelPtr& model);
    void removeModel(const ModelPtr& model);
    ModelPtrs models(bool currentLevelOnly) const { return models_; }

    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    int renderOption() const { return renderOption_; }
    void setRenderOption(int option) { renderOption_ = option; }
    bool visualSlice() const { return visualSlice_; }
    void setVisualSlice(bool on) { visualSlice_ = on; }
    bool showOutline() const { return showOutline_; }
    void setShowOutline(bool on) { showOutline_ = on; }
    bool showOverhang() const { return showOverhang_; }
    void setShowOverhang(bool on) { showOverhang_ = on; }
    // 0 perspective, 1 orthographic.
    int projection() const { return projection_; }
    void setProjection(int projection) { projection_ = projection; }
    float viewScale() const { return viewScale_; }
    void setViewScale(float scale) { viewScale_ = scale; }

    bool hasPrintPreview() const { return false; }
    // 0 when there is no edit tool.
    int editToolKind() const { return 0; }
    bool hasPlaneIndicator() const { return false; }

private:
    Scene() = default;

    bool modified_ = false;
    int updateReason_ = 0;
    int mode_ = 0;
    int renderOption_ = 1;
    bool visualSlice_ = false;
    bool showOutline_ = false;
    bool showOverhang_ = false;
    int projection_ = 0;
    float viewScale_ = 1.0f;
    ModelPtrs models_;
};

}  // namespace graph
