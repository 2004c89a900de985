/*
 * Defines every host suite pointer the plug-in calls, each null until acquired, and three row
 * tables that bind a suite's name and version to the variable receiving it. Each table ends with a
 * null-name row. SuiteSet acquires and releases gFirstSuites and gMainSuites, in that order, and
 * never gLateSuites. The main table's terminator has version 0 rather than the optional marker, so
 * no optional rows follow it.
 */
#include "Suites.h"

namespace curvicraft {

// It is in no table, so suite acquisition never fills it.
CCPluginRef sPluginRef = nullptr;

// It is in no table either. acquireRow and releaseRow return kCCSuiteNotFoundErr while it is null,
// so it has to be set before a SuiteSet is created.
const CCBasicSuite* sBasic = nullptr;

// These are the first group; a failure among them stops the main table from being tried at all.
const CCAccessSuite* sAccess = nullptr;
const CCPluginsSuite* sPlugins = nullptr;
const CCPluginSuite* sPlugin = nullptr;
const CCNotifierSuite* sNotifier = nullptr;
const CCContextSuite* sContext = nullptr;
const CCBlocksSuite* sBlocks = nullptr;
const CCTimerSuite* sTimer = nullptr;
const CCURLSuite* sURL = nullptr;
const CCUserSuite* sUser = nullptr;

// Each of these stays null when any required suite fails, because the whole main table is rolled
// back.
const CCArtSuite* sArt = nullptr;
const CCPathSuite* sPath = nullptr;
const CCPathStyleSuite* sPathStyle = nullptr;
const CCMatchingArtSuite* sMatchingArt = nullptr;
const CCMdMemorySuite* sMdMemory = nullptr;
const CCRealMathSuite* sRealMath = nullptr;
const CCRealBezierSuite* sRealBezier = nullptr;
const CCTransformArtSuite* sTransformArt = nullptr;
const CCLayerSuite* sLayer = nullptr;
const CCGroupSuite* sGroup = nullptr;
const CCExpandSuite* sExpand = nullptr;
const CCPathfinderSuite* sPathfinder = nullptr;
const CCToolSuite* sTool = nullptr;
const CCHitTestSuite* sHitTest = nullptr;
const CCUndoSuite* sUndo = nullptr;
const CCDocumentSuite* sDocument = nullptr;
const CCDocumentViewSuite* sDocumentView = nullptr;
const CCAnnotatorSuite* sAnnotator = nullptr;
const CCAnnotatorDrawerSuite* sAnnotatorDrawer = nullptr;
const CCFilterSuite* sFilter = nullptr;
const CCMenuSuite* sMenu = nullptr;
const CCLiveEffectSuite* sLiveEffect = nullptr;
const CCDictionarySuite* sDictionary = nullptr;
const CCArtStyleSuite* sArtStyle = nullptr;
const CCArtStyleParserSuite* sArtStyleParser = nullptr;
const CCActionManagerSuite* sActionManager = nullptr;
// HostStrings' wrappers call through this pointer and skip disposal once it has been cleared.
const CCUnicodeStringSuite* sUnicodeString = nullptr;
const CCFilePathSuite* sFilePath = nullptr;
const CCFoldersSuite* sFolders = nullptr;
const CCPreferenceSuite* sPreference = nullptr;
const CCCSXSExtensionSuite* sCSXSExtension = nullptr;

// Stores the address of the typed pointer as const void**, so acquireRow can write the acquired
// suite into it and releaseRow can clear it.
#define CC_ROW(var, name, version) {name, version, reinterpret_cast<const void**>(&var)}

// acquireSuiteRows would skip a row without a pointer variable; every row here has one.
SuiteEntry gFirstSuites[] = {
    CC_ROW(sAccess, kCCAccessSuite, kCCAccessSuiteVersion),
    CC_ROW(sPlugins, kCCPluginsSuite, kCCPluginsSuiteVersion),
    CC_ROW(sPlugin, kCCPluginSuite, kCCPluginSuiteVersion),
    CC_ROW(sNotifier, kCCNotifierSuite, kCCNotifierSuiteVersion),
    CC_ROW(sContext, kCCContextSuite, kCCContextSuiteVersion),
    CC_ROW(sBlocks, kCCBlocksSuite, kCCBlocksSuiteVersion),
    CC_ROW(sTimer, kCCTimerSuite, kCCTimerSuiteVersion),
    CC_ROW(sURL, kCCURLSuite, kCCURLSuiteVersion),
    CC_ROW(sUser, kCCUserSuite, kCCUserSuiteVersion),
    {nullptr, 0, nullptr},
};

// Acquired only once every row of gFirstSuites is held; the row order is the order of acquisition
// and of rollback.
SuiteEntry gMainSuites[] = {
    CC_ROW(sArt, kCCArtSuite, kCCArtSuiteVersion),
    CC_ROW(sPath, kCCPathSuite, kCCPathSuiteVersion),
    CC_ROW(sPathStyle, kCCPathStyleSuite, kCCPathStyleSuiteVersion),
    CC_ROW(sMatchingArt, kCCMatchingArtSuite, kCCMatchingArtSuiteVersion),
    CC_ROW(sMdMemory, kCCMdMemorySuite, kCCMdMemorySuiteVersion),
    CC_ROW(sRealMath, kCCRealMathSuite, kCCRealMathSuiteVersion),
    CC_ROW(sRealBezier, kCCRealBezierSuite, kCCRealBezierSuiteVersion),
    CC_ROW(sTransformArt, kCCTransformArtSuite, kCCTransformArtSuiteVersion),
    CC_ROW(sLayer, kCCLayerSuite, kCCLayerSuiteVersion),
    CC_ROW(sGroup, kCCGroupSuite, kCCGroupSuiteVersion),
    CC_ROW(sExpand, kCCExpandSuite, kCCExpandSuiteVersion),
    CC_ROW(sPathfinder, kCCPathfinderSuite, kCCPathfinderSuiteVersion),
    CC_ROW(sTool, kCCToolSuite, kCCToolSuiteVersion),
    CC_ROW(sHitTest, kCCHitTestSuite, kCCHitTestSuiteVersion),
    CC_ROW(sUndo, kCCUndoSuite, kCCUndoSuiteVersion),
    CC_ROW(sDocument, kCCDocumentSuite, kCCDocumentSuiteVersion),
    CC_ROW(sDocumentView, kCCDocumentViewSuite, kCCDocumentViewSuiteVersion),
    CC_ROW(sAnnotator, kCCAnnotatorSuite, kCCAnnotatorSuiteVersion),
    CC_ROW(sAnnotatorDrawer, kCCAnnotatorDrawerSuite, kCCAnnotatorDrawerSuiteVersion),
    CC_ROW(sFilter, kCCFilterSuite, kCCFilterSuiteVersion),
    CC_ROW(sMenu, kCCMenuSuite, kCCMenuSuiteVersion),
    CC_ROW(sLiveEffect, kCCLiveEffectSuite, kCCLiveEffectSuiteVersion),
    CC_ROW(sDictionary, kCCDictionarySuite, kCCDictionarySuiteVersion),
    CC_ROW(sArtStyle, kCCArtStyleSuite, kCCArtStyleSuiteVersion),
    CC_ROW(sArtStyleParser, kCCArtStyleParserSuite, kCCArtStyleParserSuiteVersion),
    CC_ROW(sActionManager, kCCActionManagerSuite, kCCActionManagerSuiteVersion),
    CC_ROW(sUnicodeString, kCCUnicodeStringSuite, kCCUnicodeStringSuiteVersion),
    CC_ROW(sFilePath, kCCFilePathSuite, kCCFilePathSuiteVersion),
    CC_ROW(sFolders, kCCFoldersSuite, kCCFoldersSuiteVersion),
    CC_ROW(sPreference, kCCPreferenceSuite, kCCPreferenceSuiteVersion),
    {nullptr, 0, nullptr}, // no optional rows
};

// Ends with a null name like the others; SuiteSet neither acquires nor releases it.
SuiteEntry gLateSuites[] = {
    CC_ROW(sCSXSExtension, kCCCSXSExtensionSuite, kCCCSXSExtensionSuiteVersion),
    {nullptr, 0, nullptr},
};

#undef CC_ROW

} // namespace curvicraft
