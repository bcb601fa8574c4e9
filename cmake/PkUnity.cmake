# Unity builds (-DPK_UNITY=ON): each library and test executable compiles its sources in
# batches of eight, one translation unit a batch, which saves most of what every source
# spends on the same headers and on the code they instantiate (a third of the libraries'
# time, half of the tests'). scripts/test.sh (the sanitizer build) and a first
# scripts/run.sh turn it on.
#
# A batch shares one translation unit, so names a source keeps to itself (an anonymous
# namespace, a static function or variable) meet those of the other sources of its batch.
# A source whose names clash with another's of the same target is listed here and keeps
# its own translation unit (path from the project's root); renaming the clash instead
# takes it off the list.
set(pk_unity_alone
  3DRX_4Plane/module/PKW3D4PlanDlgUndo.cpp
  3d/engine/JM3DImport.cpp
  3d/engine/JM3DSettingsFiles.cpp
  3d/engine/PK3DLWSImporter.cpp
  3d/layers/PKW3DRXViewSteps.cpp
  3d/render/JM3DRasterCore.cpp
  Programs/Source/Common/Source/foundation/KxArchiveMem.cpp
  Programs/Source/Common/Source/foundation/KxDocument.cpp
  Programs/Source/Common/Source/foundation/KxFile.cpp
  Programs/Source/Common/Source/foundation/KxZLib.cpp
  Programs/Source/Common/Source/tiled/KxVOffscreen32Bit.cpp
  Programs/Source/Common/Source/tiled/KxVOffscreenFlood.cpp
  Programs/Source/Common/Source/tiled/KxVOffscreenResample.cpp
  Programs/Source/Common/Source/tiled/KxVOffscreenRotate.cpp
  Programs/Source/Common/Source/tiled/KxVOffscreenScale.cpp
  Programs/Source/Common/Source/tiled/KxVOffscreenStream.cpp
  app/PKAppColorSetHost.cpp
  app/PKAppCommandDialogs.cpp
  app/PKAppToolHost.cpp
  app/PKWColorSettingsPickerSetDlg.cpp
  app/PKWInitStartDlg.cpp
  app/PKWPrefDlg.cpp
  app/PKWPrefRulerDlg.cpp
  commands/PKCommandFilterSHD.cpp
  commands/PKCommandFilterTone.cpp
  commands/PKCommandLayerMerge.cpp
  commands/PKCommandLayerMergeLower.cpp
  commands/PKCommandLayerTypeChangeRuler.cpp
  commands/PKCommandSettingsDataFilterTone.cpp
  commands/PKCommandSettingsDataLayerNewLayer.cpp
  commands/PKCommandSettingsDataRulerFrameLine.cpp
  commands/PKCommandSettingsDataRulerFrameLineCFG.cpp
  commands/PKCommandTransformZoom.cpp
  commands/PKFPFilterCommand.cpp
  commands/PKFilterStep.cpp
  commands/PKFilterStreamLineCommand.cpp
  document/PKImageTransformer.cpp
  document/PKImageTransformerLineTone.cpp
  document/PKOlderPanelImport.cpp
  document/PKPageDocumentBalloonMaterial.cpp
  document/PKPageDocumentRender.cpp
  document/PKPageDocumentTextFiles.cpp
  document/PKPageServices.cpp
  document/PKSelectAreaShapes.cpp
  document/PKSelectPlane.cpp
  document/PKSelectWand.cpp
  document/PKStoryDocument.cpp
  document/PKStoryDocumentPages.cpp
  document/PKStoryDocumentSides.cpp
  filters/PKFilterVanishingPoint.cpp
  filters/PKPixelFilterEngine.cpp
  material/PKFileCompression.cpp
  material/PKMaterial.cpp
  material/PKWMTRootListView.cpp
  material/PKWMTTransferLists.cpp
  material/PKWMaterialPalette.cpp
  model/layers/PKBitmapLayerDither.cpp
  model/layers/PKGroupLayerEdit.cpp
  model/layers/PKTombowLayerView.cpp
  model/ruler/PKFrameLineRender.cpp
  model/ruler/PKGridLayerDraw.cpp
  model/ruler/PKGuideLayer.cpp
  model/ruler/PKRulerLayerEdit.cpp
  model/ruler/PKRulerObjectGeometry.cpp
  model/ruler/PKRulerOutline.cpp
  model/ruler/PKRulerSpecial.cpp
  model/ruler/PKRulerVanishLayer.cpp
  model/ruler/PKRulerVanishV3.cpp
  model/text/PKTextGroupLayerFrame.cpp
  model/text/PKTextGroupLayerMaterial.cpp
  model/text/PKTextLayer.cpp
  model/text/PKTextLayerDraw.cpp
  model/tone/PKToneEngine.cpp
  model/tone/PKToneIcon.cpp
  model/tone/PKToneRasteriser.cpp
  model/vector/PKVectorDraw.cpp
  model/vector/PKVectorSearch.cpp
  model/vector/PKVectorSelConnect.cpp
  model/vector/PKVectorSelSmooth.cpp
  model/vector/PKVectorShapes.cpp
  net/PKNExports.cpp
  platform/qzw/src/qzImage.cpp
  platform/qzw/src/qzMemory.cpp
  platform/qzw/src/qzwDib.cpp
  platform/win32/src/shell/ShellExecute.cpp
  platform/win32/src/user/mdi.cpp
  plugin/output/PKOutputProgress.cpp
  plugin/output/PKOutputSupport.cpp
  plugin/output/PKPageExport.cpp
  plugin/output/PKPageOutput.cpp
  plugin/output/PKPagePrint.cpp
  plugin/output/PKPrintOrderData.cpp
  plugin/output/PKStoryExport.cpp
  plugin/output/PKStoryPrint.cpp
  render/PKSmoothMagnifier.cpp
  tests/3DRX_4Plane/PK3D4PlanMathTest.cpp
  tests/3DRX_4Plane/PK3D4PlanObjectTest.cpp
  tests/3DRX_4Plane/PK3D4PlanSceneTest.cpp
  tests/3DRX_4Plane/PKW4PlaneViewSplitTest.cpp
  tests/3d/engine/JM3DObjectTest.cpp
  tests/3d/engine/JM3DSceneTest.cpp
  tests/3d/engine/JM3DSettingsFilesTest.cpp
  tests/3d/layers/PKW3DRXViewFourPlaneTest.cpp
  tests/3d/layers/RenderScenePagesTest.cpp
  tests/3d/render/JM3DRenderHelpersTest.cpp
  tests/3d/render/JM3DRenderPiecesTest.cpp
  tests/3d/render/JM3DRenderToLayersTest.cpp
  tests/app/CommandDialogsTest.cpp
  tests/app/ConcentrationLinePageTest.cpp
  tests/app/DocumentWindowsTest.cpp
  tests/app/EditingToolsTest.cpp
  tests/app/EffectLineTabTest.cpp
  tests/app/FontListTest.cpp
  tests/app/FreeTransformScreenTest.cpp
  tests/app/FreeTransformTest.cpp
  tests/app/MaterialExchangeAppTest.cpp
  tests/app/MaterialPageTest.cpp
  tests/app/MaterialWebPageAppTest.cpp
  tests/app/OlderDocumentTest.cpp
  tests/app/PKAppColorSetTest.cpp
  tests/app/PKAppCommandsTest.cpp
  tests/app/PKAppPreferenceFilesTest.cpp
  tests/app/PKAppVirtualMemoryTest.cpp
  tests/app/PlayedLineToneTest.cpp
  tests/commands/PKFilterStepTest.cpp
  tests/commands/PKFrameLineTypeChangeTest.cpp
  tests/commands/PKLayerRasterizeTest.cpp
  tests/commands/PKLayerTypeChangeTest.cpp
  tests/commands/PKRulerTypeChangeTest.cpp
  tests/commands/PKToneFilterCommandsTest.cpp
  tests/commands/PKToolStepsTest.cpp
  tests/commands/ShortcutTableTest.cpp
  tests/commands/VanishingPointCommandTest.cpp
  tests/common/s01/KxDPointTest.cpp
  tests/common/s01/KxDocumentTest.cpp
  tests/common/s01/KxPreferenceFileTest.cpp
  tests/common/s02/KxOffscreenTest.cpp
  tests/common/s02/KxOffscreenTransformTest.cpp
  tests/common/s02/KxVOffscreenTest.cpp
  tests/common/s02/KxVOffscreenTextTest.cpp
  tests/common/s02/LineArcTest.cpp
  tests/common/s02/PolygonTest.cpp
  tests/common/s02/ResampleTest.cpp
  tests/common/s02/RotateToneTest.cpp
  tests/document/PKBitmapLayerBackupTest.cpp
  tests/document/PKPageDocumentSetupTest.cpp
  tests/document/PageSaveAsTest.cpp
  tests/document/SaveInterruptTest.cpp
  tests/e2e/MainRoadTest.cpp
  tests/e2e/ManuscriptRoadTest.cpp
  tests/e2e/TransformPaletteRoadTest.cpp
  tests/filters/PKFilterStreamLineTest.cpp
  tests/filters/PKFilterVanishingPointTest.cpp
  tests/filters/PKGaussBlurWorkTest.cpp
  tests/filters/PKPixelFilterEngineTest.cpp
  tests/filters/PKPixelFilterResizeTest.cpp
  tests/filters/PKRasterV3ConvertTest.cpp
  tests/filters/PKSharpenInvertTest.cpp
  tests/filters/PKSpeckFilterTest.cpp
  tests/material/MaterialWebPageTest.cpp
  tests/model/ruler/PKFrameLineMergeTest.cpp
  tests/model/ruler/PKFrameLineViewTest.cpp
  tests/model/ruler/PKGridLayerTest.cpp
  tests/model/ruler/PKGuideLayerTest.cpp
  tests/model/ruler/PKRulerDrawTest.cpp
  tests/model/ruler/PKRulerLayerLifeTest.cpp
  tests/model/ruler/PKRulerLayerSelectTest.cpp
  tests/model/ruler/PKRulerLayerTest.cpp
  tests/model/ruler/PKRulerRenderTest.cpp
  tests/model/ruler/PKRulerSetTest.cpp
  tests/model/ruler/PKRulerVanishV3DrawTest.cpp
  tests/model/ruler/PKRulerVanishV3Test.cpp
  tests/model/text/PKTextLayoutTest.cpp
  tests/model/text/PKTextOlderRecordTest.cpp
  tests/model/text/PKTextStyleTest.cpp
  tests/model/tone/PKToneFileTest.cpp
  tests/model/tone/PKToneRasteriserTest.cpp
  tests/model/tone/PKToneTest.cpp
  tests/model/vector/PKVectorIntersectTest.cpp
  tests/model/vector/PKVectorLayerTest.cpp
  tests/model/vector/PKVectorOldFormConvTest.cpp
  tests/model/vector/PKVectorSelScaleChgTest.cpp
  tests/net/PKNExportsTest.cpp
  tests/net/PKNManuscriptExchangeTest.cpp
  tests/net/PKiHTTPTest.cpp
  tests/net/PKiXMLReaderTest.cpp
  tests/platform/win32/DefaultWindowProcTest.cpp
  tests/platform/win32/GdiDrawTest.cpp
  tests/plugin/output/PagePrintTest.cpp
  tests/plugin/output/SubmissionDataTest.cpp
  tests/plugin/psd/PsdImportTest.cpp
  tests/render/BlendRgb32Test.cpp
  tests/render/KernelRunSkipTest.cpp
  tests/render/KernelSweepTest.cpp
  tests/render/PKRenderTest.cpp
  tests/support/PkRulerWiring.cpp
  tests/tools/PKBrushStrokeTest.cpp
  tests/tools/PKShapeToolRulerTest.cpp
  tests/tools/PKToolParamPartsTest.cpp
  tests/tools/PKToolParamRecordsTest.cpp
  tests/tools/PKToolSettingsFilesTest.cpp
  tests/tools/PKToolVariantSettingsTest.cpp
  tests/ui/dialogs/FrameLineEditDialogsTest.cpp
  tests/ui/dialogs/GaussBlurDialogTest.cpp
  tests/ui/dialogs/NewLayerDialogsTest.cpp
  tests/ui/dialogs/PrintDialogsTest.cpp
  tests/ui/dialogs/RegistBalloonDialogTest.cpp
  tests/ui/dialogs/RulerAlignDialogsTest.cpp
  tests/ui/dialogs/RulerChangeDialogTest.cpp
  tests/ui/dialogs/SmallDialogsTest.cpp
  tests/ui/dialogs/StoryExportDialogTest.cpp
  tests/ui/dialogs/SubmissionDialogsTest.cpp
  tests/ui/dialogs/TextDialogsTest.cpp
  tests/ui/framework/ColourSelectTest.cpp
  tests/ui/framework/DialogFrameworkTest.cpp
  tests/ui/framework/PaletteWindowTest.cpp
  tests/ui/framework/PaneCaptionTest.cpp
  tests/ui/framework/TextFramePreviewTest.cpp
  tests/ui/palettes/PKWColorPaletteTest.cpp
  tests/ui/palettes/PaletteLifetimeTest.cpp
  tests/ui/palettes/PropertyLayerPageTest.cpp
  tests/ui/palettes/PropertyViewTest.cpp
  tests/ui/tone/ToneFolderDialogTest.cpp
  tests/view/PKPageViewBlitTest.cpp
  tools/PKBrushStroke.cpp
  tools/PKFrameCutShapes.cpp
  tools/PKFrameCutTool.cpp
  tools/PKImageSmoothTool.cpp
  tools/PKLineSmoothTool.cpp
  tools/PKLineVolumeParam.cpp
  tools/PKLineVolumeTool.cpp
  tools/PKSelectShapeTool.cpp
  tools/PKShapeTool.cpp
  tools/PKSpeedParam.cpp
  tools/PKTransformGeometry.cpp
  tools/PKWPenHeadEditCtrl.cpp
  ui/dialogs/PKWFrameLineEditDlgs.cpp
  ui/dialogs/PKWInsertTextFrameDlg.cpp
  ui/dialogs/PKWLayerPropertyDlg.cpp
  ui/dialogs/PKWOutputPictureForStoryDlg.cpp
  ui/dialogs/PKWPageTemplateCtrlEdit.cpp
  ui/dialogs/PKWPageTemplateDlg.cpp
  ui/dialogs/PKWRulerParallelDlg.cpp
  ui/dialogs/PKWRulerSideDlg.cpp
  ui/dialogs/PKWTextStyleDlg.cpp
  ui/framework/KxWPopupSlider.cpp
  ui/framework/PKWColorIconCtrl.cpp
  ui/framework/PKWColorSliderCtrl.cpp
  ui/framework/PKWToneSliderCtrl.cpp
  ui/palettes/PKToolListCtrl.cpp
  ui/palettes/PKWColorPalette.cpp
  ui/palettes/PKWCustomToolTabDlg.cpp
  ui/palettes/PKWGradationOptionView.cpp
  ui/palettes/PKWLayerPalette.cpp
  ui/palettes/PKWNavigatorPalette.cpp
  ui/palettes/PKWPropertyLayerPrSDlg.cpp
  ui/palettes/PKWSelectObjectOptionView.cpp
  ui/palettes/PKWShapeFaceOptionView.cpp
  ui/tone/PKWToneLinkedListCtrl.cpp
  ui/tone/PKWToneListCtrl.cpp
  ui/tone/PKWTonePalette.cpp
  view/PKPageViewCoords.cpp
  view/PKPageViewNotify.cpp
  view/PKPageWindowCommandUI.cpp
  view/PKPageWindowCommands.cpp
  view/PKWStoryWindow.cpp
)

# Every target defined in dir and its subdirectories.
function(pk_unity_all_targets var dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pk_unity_all_targets(below ${sub})
    list(APPEND found ${below})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

function(pk_unity_build)
  pk_unity_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(SHARED|STATIC|MODULE|OBJECT)_LIBRARY$|^EXECUTABLE$")
      continue()
    endif()
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE full)
      cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      if(relative IN_LIST pk_unity_alone)
        set_source_files_properties(${full} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
