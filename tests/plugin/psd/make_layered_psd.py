"""Writes a layered RGB PSD with psd-tools' own writer: a group (closed) with a
ZIP layer and a ZIP-with-prediction layer reaching above the image, an RLE
background without transparency and a hidden layer; 600 dpi."""
import sys
from psd_tools.psd import PSD
from psd_tools.psd.header import FileHeader
from psd_tools.psd.color_mode_data import ColorModeData
from psd_tools.psd.image_resources import ImageResources, ImageResource
from psd_tools.psd.layer_and_mask import (LayerAndMaskInformation, LayerInfo, LayerRecords, LayerRecord,
    ChannelInfo, ChannelImageData, ChannelDataList, ChannelData, LayerFlags, MaskData)
from psd_tools.psd.tagged_blocks import TaggedBlocks, TaggedBlock
from psd_tools.psd.image_data import ImageData
from psd_tools.constants import ColorMode, Compression, ChannelID, Tag, SectionDivider, BlendMode, Resource

W, H = 16, 12
def layer(name, rect, planes, comp, hidden=False, section=None):
    top, left, bottom, right = rect
    w, h = right - left, bottom - top
    infos, datas = [], []
    for cid, value in planes:
        cd = ChannelData(compression=comp)
        cd.set_data(bytes([value]) * (w * h), w, h, 8)
        datas.append(cd)
        infos.append(ChannelInfo(id=cid, length=len(cd.data) + 2))
    blocks = TaggedBlocks()
    blocks.set_data(Tag.UNICODE_LAYER_NAME, name)
    if section is not None:
        blocks.set_data(Tag.SECTION_DIVIDER_SETTING, section)
    rec = LayerRecord(top=top, left=left, bottom=bottom, right=right, channel_info=infos, name=name,
                      flags=LayerFlags(visible=not hidden), tagged_blocks=blocks)
    return rec, ChannelDataList(datas)

A, R, G, B = ChannelID.TRANSPARENCY_MASK, ChannelID.CHANNEL_0, ChannelID.CHANNEL_1, ChannelID.CHANNEL_2
made = [
    layer('bottom', (0, 0, H, W), [(R, 200), (G, 200), (B, 200)], Compression.RLE),
    layer('</Layer group>', (0, 0, 0, 0), [(A, 0), (R, 0), (G, 0), (B, 0)], Compression.RAW, section=SectionDivider.BOUNDING_SECTION_DIVIDER),
    layer('inner', (2, 3, 6, 9), [(A, 255), (R, 255), (G, 0), (B, 0)], Compression.ZIP),
    layer('half', (-2, 10, 4, 20), [(A, 128), (R, 0), (G, 0), (B, 255)], Compression.ZIP_WITH_PREDICTION),
    layer('group', (0, 0, 0, 0), [(A, 0), (R, 0), (G, 0), (B, 0)], Compression.RAW, section=SectionDivider.CLOSED_FOLDER),
    layer('hidden', (0, 0, 2, 2), [(A, 255), (R, 1), (G, 2), (B, 3)], Compression.RLE, hidden=True),
]
records = LayerRecords([s[0] for s in made])
channels = ChannelImageData([s[1] for s in made])
header = FileHeader(version=1, channels=3, height=H, width=W, depth=8, color_mode=ColorMode.RGB)
resolution = ImageResource(key=Resource.RESOLUTION_INFO, name='',
                           data=bytes.fromhex('02580000 0001 0002 02580000 0001 0002'.replace(' ', '')))
psd = PSD(header=header, color_mode_data=ColorModeData(), image_resources=ImageResources({Resource.RESOLUTION_INFO: resolution}),
          layer_and_mask_information=LayerAndMaskInformation(layer_info=LayerInfo(layer_count=len(made), layer_records=records, channel_image_data=channels)),
          image_data=ImageData(compression=Compression.RAW))
psd.image_data.set_data([bytes([128]) * (W * H)] * 3, header)
with open(sys.argv[1], 'wb') as f:
    psd.write(f)
