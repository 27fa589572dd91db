/*
 * Hands effects the values the renderer itself owns, such as matrices, render targets, fog and
 * time. A name's place in one table becomes its numeric id; registration fills a map from that
 * table, lookups read the map, and uploading switches on the ids stored in an effect's record.
 * Registration has to run before a lookup can succeed. Uploading reads the manager's members as
 * they stand, so a drawing method sets its matrices, active target and current object first.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/animation/Armature.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "graphics/resources/TextureResource.h"
#include "hexmoor/objects/GameObject.h"

#include <cstdio>

namespace Vo
{

namespace
{

// The index of a name is its id, and the case numbers in UploadPredefined count along this list:
// ModelWorld is 0, Time is 10, StereoParamTex is 52. Inserting or moving a name shifts the ids
// after it and sends values to the wrong parameters, so a new name belongs at the end, with a new
// case.
const char* const predefinedNames[] = {
    "ModelWorld",     "WorldModel",      "ModelView",        "ModelProj",   "WorldView",
    "ViewWorld",      "WorldProj",       "ViewProj",         "ProjView",    "ProjWorld",
    "Time",           "Target1",         "Target2",          "LightBuffer", "IBuffer",
    "ObjectID",       "WindowX",         "WindowY",          "HalfPixelX",  "HalfPixelY",
    "TargetDim",      "ActiveTargetDim", "IntensityDim",     "Exposure",    "ExposureColor",
    "LightMipLevel",  "IntensityMip",    "DepthFar",         "BloomMap",    "BloomMapTop",
    "BlurMap",        "InputMip",        "MotionMap",        "DepthMap",    "Vel",
    "RotVel",         "CamVel",          "CamRotVel",        "VelMax",      "FogNear",
    "FogFar",         "SkyFar",          "FogColor",         "RadialTex",   "RadialColor",
    "FrameCapture",   "FrameCaptureMix", "PortalPositionLS", "AudioBeat",   "BoneMatrices",
    "IntensityPixel", "ExposureTweak",   "StereoParamTex"};

// Level n of a chain, taken modulo its length; null for an empty chain.
const Gfx::Texture* ChainTexture(const std::vector<RenderTarget>& chain, unsigned level)
{
    // The empty check also keeps the modulo from dividing by zero. With five levels, level 7 wraps
    // to 7 % 5 = 2.
    return chain.empty() ? nullptr : chain[level % chain.size()].texture;
}

// Packs size and half texel into the four floats that TargetDim, ActiveTargetDim and IntensityDim
// share; out must have room for all four.
void TargetDimensions(const RenderTarget& target, float out[4])
{
    out[0] = target.width;
    out[1] = target.height;
    out[2] = target.halfTexelX;
    out[3] = target.halfTexelY;
}

} // namespace

void GraphicsManager_::RegisterPredefinedParameters()
{
    predefinedParameters.clear();
    for (size_t id = 0; id < sizeof(predefinedNames) / sizeof(predefinedNames[0]); ++id)
        predefinedParameters[predefinedNames[id]] = static_cast<PredefinedParameterId>(id);
}

// On a miss, id keeps what the caller had in it, so only the return value tells whether it may be
// used.
bool GraphicsManager_::FindPredefinedParameter(const std::string& name, PredefinedParameterId& id) const
{
    auto found = predefinedParameters.find(name);
    if (found == predefinedParameters.end())
        return false;
    id = found->second;
    return true;
}

// Visits just the parameters recorded for this effect. The values are a snapshot: a member changed
// afterwards reaches the effect only with another upload, which is why the drawing methods call
// this right before Begin.
void GraphicsManager_::UploadPredefined(Hx::EffectResource* record)
{
    if (!record || !record->effect)
        return;
    Gfx::Effect& fx = *record->effect;
    float dimensions[4];
    for (const EffectParameter& parameter : record->predefinedParameters)
    {
        const Gfx::Effect::ParameterHandle handle = parameter.handle;
        switch (parameter.id)
        {
        case 0:
            fx.SetMatrix(handle, modelWorld.m);
            break;
        case 1:
            // The inverse is worked out when an effect asks for it, so worldModel is only as fresh
            // as the last such upload. DrawInstance gives modelWorld the bottom row 0, 0, 0, 1
            // that an affine inverse presumes.
            worldModel = modelWorld.InverseAffine();
            fx.SetMatrix(handle, worldModel.m);
            break;
        case 2:
            // Ids 2, 3 and 6 have no value: each upload that meets one prints its message and
            // leaves the parameter as it was.
            std::printf("ModelView not ready!\n");
            break;
        case 3:
            std::printf("ModelProj not ready!\n");
            break;
        case 4:
            fx.SetMatrix(handle, view.m);
            break;
        case 5:
            fx.SetMatrix(handle, inverseView.m);
            break;
        case 6:
            std::printf("WorldProj not ready!\n");
            break;
        case 7:
            fx.SetMatrix(handle, projection.m);
            break;
        case 8:
            fx.SetMatrix(handle, inverseProjection.m);
            break;
        case 9:
            fx.SetMatrix(handle, projectionToWorld.m);
            break;
        case 10:
            fx.SetFloat(handle, time);
            break;
        case 11:
            fx.SetTexture(handle, target1.texture);
            break;
        case 12:
            fx.SetTexture(handle, target2.texture);
            break;
        case 13:
            fx.SetTexture(handle, lightBuffer.texture);
            break;
        case 14:
            fx.SetTexture(handle, iBuffer.texture);
            break;
        case 15:
            fx.SetInt(handle, objectID);
            break;
        case 16:
            fx.SetFloat(handle, backBufferSize[0]);
            break;
        case 17:
            fx.SetFloat(handle, backBufferSize[1]);
            break;
        case 18:
            fx.SetFloat(handle, halfPixel[0]);
            break;
        case 19:
            fx.SetFloat(handle, halfPixel[1]);
            break;
        case 20:
            TargetDimensions(lightBuffer, dimensions);
            fx.SetFloatArray(handle, dimensions, 4);
            break;
        case 21:
            // Without an active target the back buffer's size is reported. Half a texel is 0.5 /
            // size: 1280 by 720 gives about 0.00039 and 0.00069.
            if (activeTarget)
                TargetDimensions(*activeTarget, dimensions);
            else
            {
                dimensions[0] = backBufferSize[0];
                dimensions[1] = backBufferSize[1];
                dimensions[2] = 0.5f / backBufferSize[0];
                dimensions[3] = 0.5f / backBufferSize[1];
            }
            fx.SetFloatArray(handle, dimensions, 4);
            break;
        case 22:
            // An empty chain leaves the parameter untouched, as there is no first level to
            // measure; the chain textures below become null instead.
            if (!intensityChain.empty())
            {
                TargetDimensions(intensityChain[0], dimensions);
                fx.SetFloatArray(handle, dimensions, 4);
            }
            break;
        case 23:
            fx.SetFloat(handle, exposure);
            break;
        case 24:
            fx.SetVector(handle, &exposureColor.x);
            break;
        case 25:
            fx.SetFloat(handle, lightMipLevel);
            break;
        case 26:
            // The cast drops the fraction, so 2.7 picks level 2. A lightMipLevel of -1 or less
            // must not get here, as converting it to unsigned is undefined.
            fx.SetTexture(handle, ChainTexture(intensityChain, static_cast<unsigned>(lightMipLevel)));
            break;
        case 27:
            fx.SetFloat(handle, depthFar);
            break;
        case 28:
            fx.SetTexture(handle, ChainTexture(blurChain, static_cast<unsigned>(lightMipLevel)));
            break;
        case 29:
            fx.SetTexture(handle, ChainTexture(blurChain, 0));
            break;
        case 30:
            fx.SetTexture(handle, ChainTexture(quarterBlurChain, static_cast<unsigned>(lightMipLevel)));
            break;
        case 31:
            if (inputChain)
                fx.SetTexture(handle, ChainTexture(*inputChain, inputLevel));
            break;
        case 33:
            fx.SetTexture(handle, depthMap.texture);
            break;
        case 36:
            fx.SetFloatArray(handle, &camVel.x, 3);
            break;
        case 37:
            fx.SetFloatArray(handle, &camRotVel.x, 3);
            break;
        case 38:
            fx.SetFloat(handle, 40.0f);
            break;
        case 39:
            fx.SetFloat(handle, fogNear);
            break;
        case 40:
            fx.SetFloat(handle, fogFar);
            break;
        case 41:
            fx.SetFloat(handle, skyFar);
            break;
        case 42:
            fx.SetVector(handle, &fogColor.x);
            break;
        case 43:
            if (Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance())
                fx.SetTexture(handle, resources->GetTexture("radial_blur.png")->texture);
            break;
        case 44:
            fx.SetVector(handle, &radialColor.x);
            break;
        case 45:
            fx.SetTexture(handle, frameCapture.texture);
            break;
        case 46:
            fx.SetFloat(handle, frameCaptureMix);
            break;
        case 47:
            fx.SetVector(handle, &portalPositionLS.x);
            break;
        case 48:
            fx.SetFloat(handle, audioBeat);
            break;
        case 49:
            // The bones come from the object DrawInstance stored last. If it cannot be resolved or
            // has no armature, the effect keeps the matrices it already had. The matrices lie back
            // to back in their vector, so the address of the first one serves for the whole array.
            if (Hx::GameObject* object = currentObject.getNonConst())
            {
                const auto* armature = static_cast<const Armature*>(object->GetComponent(Hx::CID_Armature));
                if (armature && !armature->skinMatrices.empty())
                    fx.SetMatrixArray(handle, armature->skinMatrices.front().m,
                                      static_cast<unsigned>(armature->skinMatrices.size()));
            }
            break;
        case 50:
            fx.SetTexture(handle, intensityChain.empty() ? nullptr : intensityChain.back().texture);
            break;
        case 51:
            fx.SetFloat(handle, exposureTweak);
            break;
        case 52:
            fx.SetTexture(handle, stereoTexture.get());
            break;
        default:
            // "MotionMap" and the per-instance velocities get nothing here.
            break;
        }
    }
}

} // namespace Vo
