#include "engine/speech/speechd/SpeechDispatcherSpeech.h"
