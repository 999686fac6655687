# The page analyses with a fuzz target each; ParserFuzz.cpp has a row for every one.
set(LUMIKO_FUZZ_TARGETS
  validteLogin checkForErrors getuserName findTkn
  checkIfHaveNewMessagesAfterLogin extractNewMessagesAfterLogin
  extractMessages extractFriendMenuFromMessagesPage
  extractFriends extractOnlineFriends extractGuests markItems photoPicture
  questionnaireLink questionnaireEntries writeMessageLink
  getImagesPathes getImagePath checkforlinebreaksandmergethem getImgUrl)
