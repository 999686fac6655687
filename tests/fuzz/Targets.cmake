# The page analyses with a fuzz target each; ParserFuzz.cpp has a row for every one.
set(LUMIKO_FUZZ_TARGETS
  validteLogin checkForErrors getuserName findTkn
  checkIfHaveNewMessagesAfterLogin extractNewMessagesAfterLogin
  extractMessages extractFriendMenuFromMessagesPage
  extractFriends extractOnlineFriends extractGuests markItems photoPicture
  questionnaireLink questionnaireEntries writeMessageLink
  getImagesPathes getImagePath checkforlinebreaksandmergethem getImgUrl)
# The analyses that read with Regex: each has a differential target too (DiffFuzz.cpp), which
# compares its fast reading with plain ICU's.
set(LUMIKO_DIFF_FUZZ_TARGETS
  getuserName findTkn extractNewMessagesAfterLogin
  extractMessages extractFriendMenuFromMessagesPage
  extractFriends extractOnlineFriends extractGuests
  questionnaireLink questionnaireEntries writeMessageLink
  getImagesPathes getImagePath getImgUrl)
