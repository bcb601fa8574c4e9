"""Writes the import road's pictures, both at 600 dpi and WxH pixels.

picture.png: white paper with a black block (the left part) and a grey block
(the lower right part), no transparency.

colours.png: white paper with a black bar across the top and below it six
stripes, left to right red, green, blue, cyan, magenta and yellow.

layers.psd (psd-tools' own writer): two RGB layers over nothing, bottom
first: "frame", a black border 8 pixels wide round the whole picture, and
"block", a black square in the middle; everything else transparent. The
merged image is both layers over white.
"""
import sys
from PIL import Image, ImageDraw
from psd_tools.psd import PSD
from psd_tools.psd.header import FileHeader
from psd_tools.psd.color_mode_data import ColorModeData
from psd_tools.psd.image_resources import ImageResources, ImageResource
from psd_tools.psd.layer_and_mask import (LayerAndMaskInformation, LayerInfo, LayerRecords, LayerRecord,
                                          ChannelInfo, ChannelImageData, ChannelDataList, ChannelData, LayerFlags)
from psd_tools.psd.tagged_blocks import TaggedBlocks
from psd_tools.psd.image_data import ImageData
from psd_tools.constants import ColorMode, Compression, ChannelID, Tag, Resource

folder, W, H = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

png = Image.new('RGB', (W, H), (255, 255, 255))
d = ImageDraw.Draw(png)
d.rectangle([W // 10, H // 8, W // 2, H * 5 // 8], fill=(0, 0, 0))
d.rectangle([W * 5 // 8, H * 5 // 8, W * 9 // 10, H * 7 // 8], fill=(128, 128, 128))
png.save(folder + '/picture.png', dpi=(600, 600))

colours = Image.new('RGB', (W, H), (255, 255, 255))
d = ImageDraw.Draw(colours)
d.rectangle([16, 16, W - 17, 47], fill=(0, 0, 0))
for i, c in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 255, 255), (255, 0, 255), (255, 255, 0)]):
    d.rectangle([16 + 76 * i, 80, 16 + 76 * i + 55, H - 41], fill=c)
colours.save(folder + '/colours.png', dpi=(600, 600))

def mask(draw):
    im = Image.new('L', (W, H), 0)
    draw(ImageDraw.Draw(im))
    return im

frame = mask(lambda g: (g.rectangle([0, 0, W - 1, H - 1], fill=255), g.rectangle([8, 8, W - 9, H - 9], fill=0)))
block = mask(lambda g: g.rectangle([W * 3 // 8, H * 3 // 8, W * 5 // 8, H * 5 // 8], fill=255))

A, R, G, B = ChannelID.TRANSPARENCY_MASK, ChannelID.CHANNEL_0, ChannelID.CHANNEL_1, ChannelID.CHANNEL_2

def layer(name, alpha):
    infos, datas = [], []
    for cid, plane in ((A, alpha.tobytes()), (R, bytes(W * H)), (G, bytes(W * H)), (B, bytes(W * H))):
        cd = ChannelData(compression=Compression.RLE)
        cd.set_data(plane, W, H, 8)
        datas.append(cd)
        infos.append(ChannelInfo(id=cid, length=len(cd.data) + 2))
    blocks = TaggedBlocks()
    blocks.set_data(Tag.UNICODE_LAYER_NAME, name)
    record = LayerRecord(top=0, left=0, bottom=H, right=W, channel_info=infos, name=name,
                         flags=LayerFlags(visible=True), tagged_blocks=blocks)
    return record, ChannelDataList(datas)

made = [layer('frame', frame), layer('block', block)]
header = FileHeader(version=1, channels=3, height=H, width=W, depth=8, color_mode=ColorMode.RGB)
resolution = ImageResource(key=Resource.RESOLUTION_INFO, name='',
                           data=bytes.fromhex('02580000000100020258000000010002'))
psd = PSD(header=header, color_mode_data=ColorModeData(),
          image_resources=ImageResources({Resource.RESOLUTION_INFO: resolution}),
          layer_and_mask_information=LayerAndMaskInformation(layer_info=LayerInfo(
              layer_count=len(made), layer_records=LayerRecords([m[0] for m in made]),
              channel_image_data=ChannelImageData([m[1] for m in made]))),
          image_data=ImageData(compression=Compression.RAW))
ink = Image.new('L', (W, H), 0)
ink.paste(255, mask=frame)
ink.paste(255, mask=block)
merged = bytes(255 - v for v in ink.tobytes())
psd.image_data.set_data([merged] * 3, header)
with open(folder + '/layers.psd', 'wb') as f:
    psd.write(f)
