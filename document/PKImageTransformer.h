// The page's one open transform job for layer images. The page document owns
// it while it is open and ends it when the page goes away. The transform
// itself belongs to the selection and transform subsystem; End is the one
// operation the page relies on here.
#pragma once

namespace PKTOOL {

class PKImageTransformer {
public:
  PKImageTransformer();
  virtual ~PKImageTransformer();
  PKImageTransformer(const PKImageTransformer&) = delete;
  PKImageTransformer& operator=(const PKImageTransformer&) = delete;

  // Restores the saved selection and frees the job's images.
  virtual void End();
};

}  // namespace PKTOOL
