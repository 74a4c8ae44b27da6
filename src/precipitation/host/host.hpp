// Public declarations of the precipitation module's host interface: settings, runs and messages.
#pragma once
