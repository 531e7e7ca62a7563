// What the services' modules see of the manager that owns them: the views
// the attribution forwarding, the ads and the remote configuration are given
// instead of the manager itself. VarnetManager makes one of each; each view
// reads the manager at every call.
#pragma once

#include <memory>

namespace cakeants {

class AttributionHost;
class RemoteConfigHost;
class VarnetAds;
class VarnetAdsHost;
class VarnetManager;

std::unique_ptr<AttributionHost> MakeAttributionHost(VarnetManager& manager);
std::unique_ptr<VarnetAdsHost> MakeAdsHost(VarnetManager& manager);
std::unique_ptr<RemoteConfigHost> MakeRemoteConfigHost(VarnetManager& manager);
// The manager's ads over host, with the SDKs of its environment.
std::unique_ptr<VarnetAds> MakeAds(VarnetManager& manager, VarnetAdsHost& host);

}  // namespace cakeants
